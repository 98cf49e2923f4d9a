#include "registries/produtos/Dm_Produtos.h"

#include "db/Upgrade.h"

TDmProdutos* DmProdutos = nullptr;

TDmProdutos::TDmProdutos(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("produtos", Qy_produtos, false);
    cx.lookups.registra("produtos", Qy_produtos2, false);
    if (db::temNfe(cx.Db))
        db::acrescentaColunas(Qy_ins, Qy_up, colunas_nfe);
}

void TDmProdutos::abre_lookups()
{
    cx.lookups.reabre("produtos");
}

const QStringList TDmProdutos::colunas_nfe{"NCM", "CEST", "GTIN", "ORIGEM", "IPI_CST", "IPI_ENQUADRAMENTO",
                                              "PIS_CST", "COFINS_CST", "IBSCBS_CST", "IBSCBS_CLASS_TRIB"};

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
