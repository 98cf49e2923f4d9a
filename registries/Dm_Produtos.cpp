/*
 * Holds the DmProdutos pointer and reopens both product lookups.
 */
#include "registries/Dm_Produtos.h"

TDmProdutos* DmProdutos = nullptr;

void TDmProdutos::abre_lookups()
{
    abre_lookup(Qy_produtos, false);
    abre_lookup(Qy_produtos2, false);
}
