#pragma once
// Named queries of purchase orders.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class Tdmpedidos_compras
{
public:
    // Its queries come with the windows that use them.
};

extern Tdmpedidos_compras* dmpedidos_compras;
