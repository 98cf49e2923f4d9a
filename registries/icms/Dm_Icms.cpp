/*
 * Registers both rate queries under the one name "icms", which abre_lookups reopens.
 */
#include "registries/icms/Dm_Icms.h"

TDmIcms* DmIcms = nullptr;

TDmIcms::TDmIcms(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("icms", Qy_icms2, true);
    cx.lookups.registra("icms", Qy_icms1, true);
}

void TDmIcms::abre_lookups()
{
    cx.lookups.reabre("icms");
}
