#include "registries/produtos/Dm_Produtos.h"

TDmProdutos* DmProdutos = nullptr;

TDmProdutos::TDmProdutos(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("produtos", Qy_produtos, false);
    cx.lookups.registra("produtos", Qy_produtos2, false);
}

void TDmProdutos::abre_lookups()
{
    cx.lookups.reabre("produtos");
}
