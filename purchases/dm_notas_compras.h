#pragma once
// Named queries of purchase invoices.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class Tdmnotas_compras
{
public:
    // Its queries come with the windows that use them.
};

extern Tdmnotas_compras* dmnotas_compras;
