#pragma once
// Named queries of MODELOS and OBEJETOS_MODELOS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmImpressao
{
public:
    fb::Query qy_modelos{DmClientes->Transaction, "qy_modelos",
                  "select * from modelos order by cod_modelo"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmImpressao* DmImpressao;
