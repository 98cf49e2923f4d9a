#pragma once
// Named queries of sales orders.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class TDmPedidos
{
public:
    explicit TDmPedidos(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // Its queries come with the windows that use them.
};

extern TDmPedidos* DmPedidos;
