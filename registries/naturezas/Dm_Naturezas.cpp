/*
 * Registers both nature queries under the one lookup group "naturezas", so a single reopen
 * refreshes them together.
 */
#include "registries/naturezas/Dm_Naturezas.h"

TDmNaturezas* DmNaturezas = nullptr;

TDmNaturezas::TDmNaturezas(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("naturezas", Qy_naturezas, false);
    cx.lookups.registra("naturezas", Qy_naturezas2, false);
}

void TDmNaturezas::abre_lookups()
{
    cx.lookups.reabre("naturezas");
}
