#pragma once
// Named queries of TRANSPORTADORAS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmTransportadoras
{
public:
    fb::Query Qy_transportadoras{DmClientes->Transaction, "Qy_transportadoras",
                  "select cod_transportadora, nome, placa, estado_placa from transportadoras order by nome"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmTransportadoras* DmTransportadoras;
