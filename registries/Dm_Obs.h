#pragma once
// Named queries of OBS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmObs
{
public:
    fb::Query Qy_obs{DmClientes->Transaction, "Qy_obs",
                  "select * from obs order by nome"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmObs* DmObs;
