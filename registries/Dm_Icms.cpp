#include "registries/Dm_Icms.h"

TDmIcms* DmIcms = nullptr;
