#pragma once
// Named queries of purchase invoices.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class Tdmnotas_compras
{
public:
    explicit Tdmnotas_compras(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // Its queries come with the windows that use them.
};

extern Tdmnotas_compras* dmnotas_compras;
