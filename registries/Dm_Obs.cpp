/*
 * Holds the DmObs pointer and reopens the notes lookup.
 */
#include "registries/Dm_Obs.h"

TDmObs* DmObs = nullptr;

void TDmObs::abre_lookups()
{
    abre_lookup(Qy_obs, false);
}
