#include "printing/dm_Impressao.h"

TDmImpressao* DmImpressao = nullptr;

TDmImpressao::TDmImpressao(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("modelos", qy_modelos, true);
}

void TDmImpressao::abre_lookups()
{
    cx.lookups.reabre("modelos");
}
