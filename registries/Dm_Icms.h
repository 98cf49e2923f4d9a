#pragma once
// Named queries of ICMS and ICMS_IPI_EMPRESA.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmIcms
{
public:
    // Its queries come with the windows that use them.
};

extern TDmIcms* DmIcms;
