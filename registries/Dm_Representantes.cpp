/*
 * Holds the DmRepresentantes pointer and reopens the representatives lookup.
 */
#include "registries/Dm_Representantes.h"

TDmRepresentantes* DmRepresentantes = nullptr;

void TDmRepresentantes::abre_lookups()
{
    abre_lookup(Qy_representantes, false);
}
