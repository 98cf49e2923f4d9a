#pragma once
// Named queries of REPRESENTANTES.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmRepresentantes
{
public:
    fb::Query Qy_representantes{DmClientes->Transaction, "Qy_representantes",
                  "select * from representantes order by nome"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmRepresentantes* DmRepresentantes;
