/*
 * Holds the DmTransportadoras pointer and reopens the carriers lookup.
 */
#include "registries/Dm_Transportadoras.h"

TDmTransportadoras* DmTransportadoras = nullptr;

void TDmTransportadoras::abre_lookups()
{
    abre_lookup(Qy_transportadoras, false);
}
