/*
 * Holds the dmfornecedores pointer and reopens the suppliers lookup.
 */
#include "registries/Dm_Fornecedores.h"

Tdmfornecedores* dmfornecedores = nullptr;

void Tdmfornecedores::abre_lookups()
{
    abre_lookup(qy_fornecedor, false);
}
