/*
 * Registers the supplier lookup query under "fornecedores", the name that abre_lookups reopens.
 */
#include "registries/fornecedores/Dm_Fornecedores.h"

Tdmfornecedores* dmfornecedores = nullptr;

Tdmfornecedores::Tdmfornecedores(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("fornecedores", qy_fornecedor, false);
}

void Tdmfornecedores::abre_lookups()
{
    cx.lookups.reabre("fornecedores");
}
