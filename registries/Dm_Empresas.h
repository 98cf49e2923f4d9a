#pragma once
// Named queries of EMPRESAS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmEmpresas
{
public:
    fb::Query qy_empresas{DmClientes->Transaction, "qy_empresas",
                  "select * from empresas order by nome"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmEmpresas* DmEmpresas;
