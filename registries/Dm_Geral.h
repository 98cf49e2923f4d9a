#pragma once
// Named queries of ESPECIES (the generic name registry).
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmGeral
{
public:
    fb::Query Qy_especies{DmClientes->Transaction, "Qy_especies",
                  "select * from especies order by nome"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmGeral* DmGeral;
