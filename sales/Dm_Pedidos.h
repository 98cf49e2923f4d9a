#pragma once
// Named queries of sales orders.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmPedidos
{
public:
    // Its queries come with the windows that use them.
};

extern TDmPedidos* DmPedidos;
