#pragma once
// Named queries of the report work tables.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmRelatorios
{
public:
    // Its queries come with the windows that use them.
};

extern TDmRelatorios* DmRelatorios;
