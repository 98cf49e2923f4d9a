#include "printing/dm_Impressao.h"

TDmImpressao* DmImpressao = nullptr;

void TDmImpressao::abre_lookups()
{
    abre_lookup(qy_modelos, true);
}
