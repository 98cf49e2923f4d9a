#pragma once
// Named queries of OBS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmObs
{
public:
    fb::Query Qy_obs{DmClientes->Transaction, "Qy_obs",
                  "select * from obs order by nome"};

    // The list; its second line is the filter, rebuilt by the list frame.
    fb::Query Qy_lista{DmClientes->Transaction, "Qy_lista",
                       "select * from obs\n"
                       "where cod <> -10\n"
                       "order by nome"};
    fb::Query Qy_ins{DmClientes->Trans_Update, "Qy_ins", "insert into obs (nome, obs) values (:nome, :obs)"};
    fb::Query Qy_up{DmClientes->Trans_Update, "Qy_up", "update obs set nome=:nome, obs=:obs where cod=:cod"};
    fb::Query Qy_del{DmClientes->Trans_Update, "Qy_del", "delete from obs where cod=:cod"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmObs* DmObs;
