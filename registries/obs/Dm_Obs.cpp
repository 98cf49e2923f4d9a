/*
 * Puts Qy_obs in the "obs" lookup group, which abre_lookups reopens.
 */
#include "registries/obs/Dm_Obs.h"

TDmObs* DmObs = nullptr;

TDmObs::TDmObs(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("obs", Qy_obs, false);
}

void TDmObs::abre_lookups()
{
    cx.lookups.reabre("obs");
}
