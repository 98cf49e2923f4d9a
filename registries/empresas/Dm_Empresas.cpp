#include "registries/empresas/Dm_Empresas.h"

TDmEmpresas* DmEmpresas = nullptr;

TDmEmpresas::TDmEmpresas(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("empresas", qy_empresas, true);
}

void TDmEmpresas::abre_lookups()
{
    cx.lookups.reabre("empresas");
}
