#pragma once
// Named queries of MODELOS and OBEJETOS_MODELOS.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class TDmImpressao
{
public:
    explicit TDmImpressao(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query qy_modelos{cx.Transaction, "qy_modelos", "select * from modelos order by cod_modelo"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmImpressao* DmImpressao;
