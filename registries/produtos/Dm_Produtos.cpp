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

int TDmProdutos::notas_com_nfe_gerada(int cod_produto)
{
    try {
        Qy_troca_nfe.setInt("cod_produto", cod_produto);
        Qy_troca_nfe.open();
        const int n = Qy_troca_nfe.value(0).toInt();
        Qy_troca_nfe.close();
        return n;
    } catch (const fb::Error&) {
        Qy_troca_nfe.close();
        return 0; // not upgraded: no NF-e to lose
    }
}
