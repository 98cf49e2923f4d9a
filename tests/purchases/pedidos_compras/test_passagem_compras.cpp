// A purchase order passed into a purchase invoice: the invoice window filled from the
// order with exactly its items (no leftover of an abandoned invoice joining them), the
// stock entering and the order marked only with the confirmed invoice's one commit, and
// nothing left by an abandoned passage or one whose mark fails.
#include "ComprasTest.h"
#include "sales/JanelaDocumento.h"

#include "purchases/notas_compras/F_Cad_Itens_compras.h"
#include "purchases/notas_compras/F_Cad_Notas_compras.h"
#include "purchases/pedidos_compras/Passagem_compras.h"

// Fixture on the purchase invoice window, filled from purchase orders.
class PassagemCompras : public JanelaDocumento<TFCad_Notas_compras>
{
protected:
    void SetUp() override
    {
        prepara({"itens_compras", "notas_compras", "itens_pedidos_compras", "pedidos_compras", "empresas"});
        fornecedor = ComprasTest::fornecedor("FORNECEDOR PASSAGEM");
        FPrincipal->carrega_querys();
    }
    void TearDown() override
    {
        // Fails the test if the fixture-wide hook recorded any message, and prints the texts so
        // the failure shows which.
        EXPECT_TRUE(testsupport::messages(inesperadas).isEmpty())
            << testsupport::messages(inesperadas).join('\n').toStdString();
        JanelaDocumento::TearDown();
    }
    // A purchase order of the company paid by the recipient (FRETE 3) with ICMS 12 % and
    // 10.00 of freight, with these products 5 units each at 20.00.
    int pedido(const QList<int>& produtos)
    {
        // One invoice of 110.00 due a month later; cod_nota -1 means the order has no invoice yet,
        // which marca checks before confirmation.
        const int cod = insere(
            QStringLiteral("insert into pedidos_compras (cod_empresa, num_pedido, data_emissao, cod_fornecedor,"
                           " cod_natureza, cod_transportadora, frete, icms, base_reduzida_icms, valor_frete, faturas,"
                           " fatura1_numero, fatura1_venc, fatura1_valor, casas_decimais, dados_adicionais, cod_nota)"
                           " values (%1, 1, '2024-01-15', %2, -1, -1, 3, 12, 0, 10, 1, 7, '2024-02-15', 110, 2,"
                           " 'ENTREGA NA DOCA', -1) returning cod_pedido")
                .arg(cod_empresa)
                .arg(fornecedor));
        // Each product adds 5 x 20 = 100.00 to the order.
        for (int p : produtos)
            exec(QStringLiteral("insert into itens_pedidos_compras (cod_pedido, cod_produto, quantidade, preco, ipi,"
                                " medida, ordem_compra, op) values (%1, %2, 5, 20, 0, 'UN', 'OC-1', 'OP-1')")
                     .arg(cod)
                     .arg(p));
        return cod;
    }
    // The order's cod_nota as text, taken from the first row of the select.
    static QString marca(int cod_pedido)
    {
        return rows(QStringLiteral("select cod_nota from pedidos_compras where cod_pedido=%1").arg(cod_pedido))
            .value(0);
    }
    QString caixa(const char* nome) const { return janela->findChild<ui::NumberEdit*>(nome)->text(); }

    ui::MsgHook inesperadas;
    int fornecedor = -1;
};

TEST_F(PassagemCompras, TheOrdersTwoItemsAloneEnterAndTheOrderIsMarkedWithTheInvoice)
{
    // Starting stocks 1, 2 and 0; product c appears only in the leftover rows below.
    const int a = produto("PASSA A", 1);
    const int b = produto("PASSA B", 2);
    const int c = produto("PASSA C", 0);
    // An invoice entry abandoned with an item, and a working item committed by an old failure.
    janela->doc.insere_item(documento::kChaveTrabalho, item(c, 4));
    // A committed item row under invoice key -1, which must not be pulled into the new invoice
    // either.
    exec(QStringLiteral("insert into itens_compras (cod_nota, cod_produto, quantidade, preco, ipi) "
                        "values (-1, %1, 9, 1, 0)")
             .arg(c));
    const int cod_pedido = pedido({a, b});

    ASSERT_TRUE(pedidos_compras::prepara_nota(*janela, cod_pedido));
    ASSERT_TRUE(activate(janela));
    EXPECT_EQ(janela->EdFornecedor->key(), fornecedor);
    EXPECT_EQ(janela->edempresa->key(), cod_empresa);
    // The invoice takes today's date rather than the order's emission date.
    EXPECT_EQ(janela->EdData_Emissao->date(), QDate::currentDate());
    // The stored frete 3 shows as "Destinatário", with the same one-higher storage as in the order
    // window.
    EXPECT_EQ(janela->EdFrete->currentText(), "Destinatário");
    EXPECT_EQ(janela->EdDados_Adicionais->toPlainText(), "ENTREGA NA DOCA");
    EXPECT_EQ(janela->Faturas->valor[0]->text(), "110,00");
    EXPECT_FALSE(janela->Faturas->pago[0]->isChecked());
    // Only the order's two items, a and b; neither of c's leftover rows joins them.
    EXPECT_EQ(grade().size(), 2);
    EXPECT_EQ(caixa("EdValor_ICMS"), "24,00") << "12 % of the products alone";
    // Products 2 x 5 x 20 = 200, plus 10 freight = 210.
    EXPECT_EQ(caixa("EdTotal_Nota"), "210,00");
    EXPECT_EQ(marca(cod_pedido), "-1") << "not before the confirmation";

    janela->EdNum_Nota->setText("900");
    EXPECT_EQ(confirma().mensagens, QStringList{"Nota cadastrada com sucesso."});
    EXPECT_FALSE(janela->isVisible()) << "a passage does not repeat";
    const QString nota = rows("select cod_nota from notas_compras where num_nota=900").value(0);
    EXPECT_EQ(marca(cod_pedido), nota);
    EXPECT_EQ(ComprasTest::itens_compra(nota.toInt()), (QStringList{linha(a, 5), linha(b, 5)}));
    // Counting every invoice item shows the committed -1 row is gone as well.
    EXPECT_EQ(rows("select count(*) from itens_compras"), QStringList{"2"});
    // Each order item adds 5: a 1 + 5 = 6, b 2 + 5 = 7; neither of c's leftover rows entered
    // stock.
    EXPECT_EQ(estoque(a), 6);
    EXPECT_EQ(estoque(b), 7);
    EXPECT_EQ(estoque(c), 0);

    // Deleting the invoice makes the order not invoiced again.
    dmnotas_compras->documento.exclui(nota.toInt());
    EXPECT_EQ(marca(cod_pedido), "-1");
    // Deleting the invoice takes its 5 units back out: 6 - 5 = 1.
    EXPECT_EQ(estoque(a), 1);
}

// Left unconfirmed, or refused at the mark (the order deleted meanwhile), nothing stays:
// no invoice, no mark, no stock.
TEST_F(PassagemCompras, AnAbandonedOrFailedPassageLeavesNothing)
{
    const int a = produto("FALHA A", 1);
    // First pass: the window is simply closed; second pass: the order is deleted before
    // confirmation, so marking it fails.
    for (const bool apaga_pedido : {false, true}) {
        const int cod_pedido = pedido({a});
        ASSERT_TRUE(pedidos_compras::prepara_nota(*janela, cod_pedido));
        ASSERT_TRUE(activate(janela));
        janela->EdNum_Nota->setText("901");
        if (apaga_pedido) {
            exec(QStringLiteral("delete from itens_pedidos_compras where cod_pedido=%1").arg(cod_pedido));
            exec(QStringLiteral("delete from pedidos_compras where cod_pedido=%1").arg(cod_pedido));
            // The confirmation is refused with one message, and the window stays open with its
            // single item.
            const Resposta r = confirma();
            ASSERT_EQ(r.mensagens.size(), 1);
            EXPECT_NE(r.mensagens[0], "Nota cadastrada com sucesso.");
            EXPECT_TRUE(janela->isVisible()) << "the window keeps its data";
            EXPECT_EQ(grade().size(), 1);
        }
        // Closing unconfirmed must leave no invoice, no items and no stock change in either pass.
        janela->reject();
        EXPECT_EQ(rows("select count(*) from notas_compras"), QStringList{"0"}) << apaga_pedido;
        EXPECT_EQ(rows("select count(*) from itens_compras"), QStringList{"0"}) << apaga_pedido;
        EXPECT_EQ(estoque(a), 1) << apaga_pedido;
        // Only checked when the order still exists to hold a mark.
        if (!apaga_pedido) {
            EXPECT_EQ(marca(cod_pedido), "-1");
        }
        // Emptied so the next pass starts with no orders and can reuse invoice number 901.
        exec("delete from itens_pedidos_compras");
        exec("delete from pedidos_compras");
    }
}

TEST_F(PassagemCompras, AnOrderAlreadyPassedAsksBeforeAnotherInvoice)
{
    const int cod_pedido = pedido({});
    // Key 55 marks the order as already passed into an invoice.
    exec(QStringLiteral("update pedidos_compras set cod_nota=55 where cod_pedido=%1").arg(cod_pedido));
    ui::MsgHook hook;
    // Answering No to the question makes gera_nota return false, and the invoice window is not
    // shown.
    hook.defaultAnswer = false;
    EXPECT_FALSE(pedidos_compras::gera_nota(nullptr, cod_pedido));
    EXPECT_EQ(testsupport::messages(hook),
              QStringList{"Este pedido já possui uma nota, tem certeza que deseja gerar outra?"});
    EXPECT_FALSE(janela->isVisible());
    // Order key 0 returns false without asking a second question, so the hook still holds one
    // message.
    EXPECT_FALSE(pedidos_compras::gera_nota(nullptr, 0)) << "no order selected";
    EXPECT_EQ(testsupport::messages(hook).size(), 1);
}
