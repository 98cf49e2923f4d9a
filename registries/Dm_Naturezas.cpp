/*
 * Holds the DmNaturezas pointer and reopens both nature lookups.
 */
#include "registries/Dm_Naturezas.h"

TDmNaturezas* DmNaturezas = nullptr;

void TDmNaturezas::abre_lookups()
{
    abre_lookup(Qy_naturezas, false);
    abre_lookup(Qy_naturezas2, false);
}
