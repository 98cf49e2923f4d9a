#pragma once
// Named queries of OBS.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmObs
{
public:
    explicit TDmObs(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query Qy_obs{cx.Transaction, "Qy_obs", "select * from obs order by nome"};

    // The list; the list frame fills {filtro} with the search conditions.
    fb::Query Qy_lista{cx.Transaction, "Qy_lista",
                       "select * from obs\n"
                       "where cod <> -10 {filtro}\n"
                       "order by nome"};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("obs", "cod", -10)};
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins", "insert into obs (nome, obs) values (:nome, :obs) returning cod"};
    fb::Query Qy_up{cx.Trans_Update, "Qy_up", "update obs set nome=:nome, obs=:obs where cod=:cod"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del", "delete from obs where cod=:cod"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmObs* DmObs;
