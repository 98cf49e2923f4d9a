#include "registries/Dm_Geral.h"

TDmGeral* DmGeral = nullptr;

void TDmGeral::abre_lookups()
{
    abre_lookup(Qy_especies, false);
}
