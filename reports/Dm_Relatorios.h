#pragma once
// Named queries of the report work tables.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class TDmRelatorios
{
public:
    explicit TDmRelatorios(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // Its queries come with the windows that use them.
};

extern TDmRelatorios* DmRelatorios;
