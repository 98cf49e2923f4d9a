/*
 * Sets up the product queries and adds NF-e columns and conditions only when the database has NF-e
 * data. It also counts the invoices that a product replacement would leave as they are, or whose
 * generated NF-e the replacement would discard. Whether Qy_troca_itens's "nfe" slot is filled is
 * what tells notas_fixas_na_troca which kind of database it faces.
 */
#include "registries/produtos/Dm_Produtos.h"

#include "db/SituacaoNfe.h"
#include "db/Upgrade.h"

TDmProdutos* DmProdutos = nullptr;

TDmProdutos::TDmProdutos(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("produtos", Qy_produtos, false);
    cx.lookups.registra("produtos", Qy_produtos2, false);
    if (db::temNfe(cx.Db)) {
        db::acrescentaColunas(Qy_ins, Qy_up, colunas_nfe);
        // These are the NF-e situations in which an invoice's items may still change; an invoice
        // in any other situation keeps the old product.
        const QString livres = QStringLiteral("%1, %2, %3").arg(db::NfeNenhuma).arg(db::NfeAssinada).arg(db::NfeRejeitada);
        Qy_troca_itens.setSlot("nfe", QStringLiteral(" and not exists (select 1 from notas_nfe nf\n"
                                                     "  where nf.cod_nota = itens.cod_nota and nf.situacao not in (%1))")
                                          .arg(livres));
        Qy_troca_fixas.setSlot("livres", livres);
    }
}

int TDmProdutos::notas_fixas_na_troca(int cod_produto)
{
    // Without NF-e data the constructor leaves this slot empty and never fills Qy_troca_fixas's
    // {livres}, so that query is not run.
    if (Qy_troca_itens.slot("nfe").isEmpty())
        return 0;
    Qy_troca_fixas.setInt("cod_produto", cod_produto);
    Qy_troca_fixas.open();
    const int n = Qy_troca_fixas.value(0).toInt();
    Qy_troca_fixas.close();
    return n;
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
