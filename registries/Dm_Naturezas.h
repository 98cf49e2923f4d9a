#pragma once
// Named queries of NATUREZAS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmNaturezas
{
public:
    fb::Query Qy_naturezas{DmClientes->Transaction, "Qy_naturezas",
                  "select n.*, cast(n.cfop as varchar(11)) as cfop2 from naturezas n order by CFOP, natureza"};
    fb::Query Qy_naturezas2{DmClientes->Transaction, "Qy_naturezas2",
                  "select * from naturezas order by natureza, CFOP"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmNaturezas* DmNaturezas;
