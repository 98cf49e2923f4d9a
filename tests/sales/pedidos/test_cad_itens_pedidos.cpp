// The sales order's item window over the order window, driven from the keyboard: its
// captions and order, the lines written at once without stock, the production order, a
// line altered as stored, and what closing the order unconfirmed undoes.
#include "JanelaPedidos.h"

namespace {

const QString kAdicionado = QStringLiteral("Produto adicionado ao pedido com sucesso.");

void atalho(Qt::Key letra)
{
    press(nullptr, letra, Qt::AltModifier);
    QTest::qWait(150);
}

// The lines of an order as its open document sees them: product, quantity, price, OC, OP.
QStringList linhas_no_pedido(int cod_pedido)
{
    fb::Query q(DmConexao->Trans_Notas, "linhas",
                "select cod_produto, quantidade, preco, ordem_compra, op from itens_pedidos "
                "where cod_pedido=:c order by cod_item");
    q.setInt("c", cod_pedido);
    q.open();
    QStringList out;
    for (bool ok = q.first(); ok; ok = q.next())
        out << QStringList{q.asString("cod_produto"), q.asString("quantidade"), q.asString("preco"),
                           q.asString("ordem_compra"), q.asString("op")}
                   .join('|');
    return out;
}

} // namespace

class CadItensPedidos : public JanelaPedidos
{
protected:
    static int porca()
    {
        return insere("insert into produtos (codigo, nome, preco, ipi, st, cf, medida, insumos, quantidade) "
                      "values ('P-100', 'PORCA SEXTAVADA', 1.23456, 5, '010', '7318', 'PÇ', 0.4, 30) "
                      "returning cod_produto");
    }
};

TEST_F(CadItensPedidos, CaptionsOrderAndLinesWrittenWithoutStock)
{
    const int p = porca();
    FPrincipal->carrega_querys();
    abreInsercao();
    tecla(Qt::Key_F2);
    TFCad_Itens_Pedidos& w = janela->itens();
    ui::MsgHook hook;
    {
        WhenModal modal([&](QWidget* dlg) {
            ASSERT_TRUE(activate(dlg));
            EXPECT_EQ(w.windowTitle(), "Cadastro de Produtos no Pedido");
            QStringList vistas;
            for (QLabel* l : w.GrDados->findChildren<QLabel*>())
                vistas << l->text();
            vistas.sort();
            QStringList esperadas = {"Código:", "Nome:", "Quantidade:", "Medida:",      "Preço:", "IPI (%):",
                                     "ST:",     "CF:",   "OC:",         "Custos Ext.:", "OP:"};
            esperadas.sort();
            EXPECT_EQ(vistas, esperadas);
            EXPECT_EQ(w.BtConfirmar->text(), "&Inserir");
            EXPECT_EQ(w.BtConfirmar->toolTip(), "Confirmar Dados Informados");
            const QStringList ordem = {"EdCodigo", "EdNome", "EdQuantidade", "EdMedida",       "EdPreco", "EdIPI",
                                       "EdST",     "EdCF",   "EdInsumos",    "EdOrdem_Compra", "EdOP"};
            ASSERT_EQ(focusName(), "EdCodigo");
            for (int i = 1; i < ordem.size(); ++i) {
                tecla(Qt::Key_Return);
                EXPECT_EQ(focusName(), ordem[i]);
            }
            // Three lines in a row; the window stays open and empties after each.
            for (const char* op : {"op-1", "op-2", "op-3"}) {
                digita(w.EdCodigo, "P");
                digita(w.EdQuantidade, "2");
                digita(w.EdOrdem_Compra, "oc-9");
                digita(w.EdOP, QString::fromLatin1(op));
                atalho(Qt::Key_I);
                EXPECT_TRUE(dlg->isVisible());
                EXPECT_EQ(focusName(), "EdCodigo");
                EXPECT_EQ(w.EdOP->text(), "");
            }
            EXPECT_EQ(janela->LbTotal->text(), "3") << "the order window shows each line at once";
            tecla(Qt::Key_Escape);
        });
        janela->BtIncluir->click();
    }
    EXPECT_EQ(testsupport::messages(hook), QStringList({kAdicionado, kAdicionado, kAdicionado}));
    EXPECT_EQ(linhas_no_pedido(documento::kChaveTrabalho),
              (QStringList{QString::number(p) + "|2|1.23|OC-9|OP-1", QString::number(p) + "|2|1.23|OC-9|OP-2",
                           QString::number(p) + "|2|1.23|OC-9|OP-3"}));
    EXPECT_EQ(grade().value(0), "P-100|PORCA SEXTAVADA-OC-9|PÇ|2,00|1,23|2,46|5,00|0,06");
    EXPECT_EQ(estoque_na_nota(p), 30) << "an order line takes nothing from stock";
    EXPECT_TRUE(itens_do_pedido(documento::kChaveTrabalho).isEmpty()) << "nothing committed";

    // Confirmed: the lines take the order's key.
    cabecalho_valido(1);
    janela->BtConfirmar->click();
    const int cod = rows("select cod_pedido from pedidos").value(0).toInt();
    EXPECT_EQ(itens_do_pedido(cod).size(), 3);
    EXPECT_EQ(estoque(p), 30);
}

// The price proposed follows the order's places; a line opened again shows its own price
// even after the product's changed; closing the order unconfirmed undoes its new lines.
TEST_F(CadItensPedidos, PlacesAlterationAsStoredAndClosingUndoes)
{
    const int p = porca();
    FPrincipal->carrega_querys();
    abreInsercao();
    janela->EdCasas_Decimais->setValue(4);
    tecla(Qt::Key_F2);
    TFCad_Itens_Pedidos& w = janela->itens();
    {
        ui::MsgHook hook;
        WhenModal modal([&](QWidget* dlg) {
            ASSERT_TRUE(activate(dlg));
            digita(w.EdNome, "P");
            EXPECT_EQ(w.EdCodigo->key(), p);
            EXPECT_EQ(w.EdPreco->text(), "1,2346");
            digita(w.EdPreco, "2,34567");
            EXPECT_EQ(w.EdPreco->text(), "2,3456") << "no fifth place";
            digita(w.EdQuantidade, "1");
            atalho(Qt::Key_I);
            tecla(Qt::Key_Escape);
        });
        janela->BtIncluir->click();
    }
    cabecalho_valido(3);
    {
        ui::MsgHook hook;
        janela->BtConfirmar->click();
        EXPECT_EQ(testsupport::messages(hook), QStringList{"Pedido cadastrado com sucesso."});
    }
    const int cod = rows("select cod_pedido from pedidos").value(0).toInt();
    exec(QStringLiteral("update produtos set preco = 9 where cod_produto = %1").arg(p));
    FPrincipal->carrega_querys();
    janela->reject();

    abreAlteracao(cod);
    ASSERT_TRUE(w.modo_alteracao(rows("select cod_item from itens_pedidos").value(0).toInt()));
    EXPECT_EQ(w.EdPreco->text(), "2,3456") << "the line's own price";
    EXPECT_EQ(w.EdOP->text(), "");
    // A new line, then the order closed unconfirmed: only the stored line is left.
    w.insere_item(cod, item(p, 1));
    janela->atualiza_lista(true);
    EXPECT_EQ(janela->LbTotal->text(), "2");
    janela->BtVoltar->click();
    EXPECT_EQ(itens_do_pedido(cod), QStringList{linha(p, 1)});
    EXPECT_EQ(rows("select preco from itens_pedidos"), QStringList{"2.3456"});
}
