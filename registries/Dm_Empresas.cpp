/*
 * Holds the DmEmpresas pointer and reopens the companies lookup.
 */
#include "registries/Dm_Empresas.h"

TDmEmpresas* DmEmpresas = nullptr;

void TDmEmpresas::abre_lookups()
{
    abre_lookup(qy_empresas, true);
}
