#pragma once
// Named queries of purchase orders.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class Tdmpedidos_compras
{
public:
    explicit Tdmpedidos_compras(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // Its queries come with the windows that use them.
};

extern Tdmpedidos_compras* dmpedidos_compras;
