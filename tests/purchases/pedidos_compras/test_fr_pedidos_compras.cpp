// The purchase order list as the main window shows it: its columns, buttons and hints,
// the invoice-mark boxes alone and together, and deletion through its button.
#include "ComprasTest.h"
#include "sales/ListaDocumento.h"

#include "patterns/F_Cad_Documento.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/Msg.h"
#include "purchases/pedidos_compras/Fr_Pedidos_compras.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Fixture for the purchase order list; each test starts with no orders or order items.
class FrPedidosCompras : public ListaDocumento
{
protected:
    void SetUp() override
    {
        for (const char* t : {"itens_pedidos_compras", "pedidos_compras"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    void TearDown() override
    {
        // Discards whatever the list's deletions left open in the invoice transaction.
        DmConexao->trans_Notas_Compras.rollback();
        ListaDocumento::TearDown();
    }
};

TEST_F(FrPedidosCompras, ColumnsButtonsInvoiceMarksAndDeletion)
{
    const int emp = empresa("EMP LISTA PEDIDOS COMPRA");
    const int forn = ComprasTest::fornecedor("FORNECEDOR LISTA");
    ComprasTest::pedido_compra(emp, 4, {}, forn);
    const int passado = ComprasTest::pedido_compra(emp, 8, {}, forn);
    // Giving order 8 an invoice key makes it count as invoiced, while order 4 keeps none.
    exec(QStringLiteral("update pedidos_compras set cod_nota=77 where cod_pedido=%1").arg(passado));
    auto* fr = mostra<TFrPedidos_Compras>("Pedidos de Compra");
    ASSERT_TRUE(fr);
    FPrincipal->carrega_querys();
    // Number order makes order 4 the current row, the one the delete button acts on later.
    fr->RbNum_Pedido->click();

    // Expected caption (with & before the Alt shortcut letter), tooltip and enabled state of one
    // list button.
    struct Botao
    {
        QPushButton* b;
        QString texto, dica;
        bool ativo;
    };
    const QList<Botao> botoes = {
        {fr->Btinserir, "&Inserir", "Inserir Pedido de Compra", true},
        {fr->BtAlterar, "&Alterar", "Alterar Pedido de Compra", true},
        {fr->BtExcluir, "&Excluir", "Excluir Pedido de Compra", true},
        {fr->BtImprimir, "Im&primir", "Imprimir Pedido de Compra", true},
        {fr->BtEnviar, "Enviar &Pedido", "Envia pedido selecionado para a representada via e-mail.", true},
    };
    for (const Botao& b : botoes) {
        EXPECT_EQ(b.b->text(), b.texto);
        EXPECT_EQ(b.b->toolTip(), b.dica) << b.texto.toStdString();
        EXPECT_EQ(b.b->isEnabled(), b.ativo) << b.texto.toStdString();
    }
    QStringList titulos;
    for (int c = 0; c < fr->Grid->model()->columnCount(); ++c)
        titulos << fr->Grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Pedido", "Fornecedor", "Data emissão"}));
    EXPECT_EQ(fr->RbFornecedor->text(), "Fornecedor");

    // Only "Sem Nota Gerada" at start; each box alone, then both.
    struct Marcas
    {
        bool com, sem;
        QStringList numeros;
    };
    // With only the with-invoice box, order 8 shows; with only the without box, order 4; with both
    // boxes, and also with neither, the list is not filtered and shows both orders.
    const QList<Marcas> casos = {
        {false, true, {"4"}}, {true, false, {"8"}}, {true, true, {"4", "8"}}, {false, false, {"4", "8"}}};
    for (const Marcas& m : casos) {
        // A box is clicked only when its state differs, so each case starts from the previous
        // one's boxes and goes through the same handler as a user's click.
        if (fr->CkCom->isChecked() != m.com)
            fr->CkCom->click();
        if (fr->CkSem->isChecked() != m.sem)
            fr->CkSem->click();
        EXPECT_EQ(grade(fr, 0), m.numeros) << m.com << m.sem;
    }

    ui::MsgHook hook;
    fr->BtExcluir->click(); // the current row: order 4
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].text, "Você realmente deseja excluir este pedido?");
    // The hook's default answer lets the deletion go ahead, and with both boxes cleared order 8 is
    // the one left.
    EXPECT_EQ(grade(fr, 0), QStringList{"8"});
}

// "&Gerar Nota" opens the purchase invoice filled from the order; once it is confirmed the
// order leaves the list of orders without an invoice.
TEST_F(FrPedidosCompras, GeneratingAnInvoiceTakesTheOrderOutOfThoseWithout)
{
    const int emp = empresa("EMP GERA NOTA COMPRA");
    const int forn = ComprasTest::fornecedor("FORNECEDOR GERA");
    const int p = produto("GERA COMPRA", 0);
    // Order 3 carries 2 units of a product whose stock starts at 0.
    ComprasTest::pedido_compra(emp, 3, {item(p, 2)}, forn);
    auto* fr = mostra<TFrPedidos_Compras>("Pedidos de Compra");
    ASSERT_TRUE(fr);
    FPrincipal->carrega_querys();
    fr->CkCom->setChecked(false);
    fr->CkSem->setChecked(true); // only the orders without an invoice
    fr->RbNum_Pedido->click();
    ASSERT_EQ(grade(fr, 0), QStringList{"3"});
    EXPECT_TRUE(fr->BtGerar->isEnabled());
    EXPECT_EQ(fr->BtGerar->toolTip(), "Gera Nota de compra a partir do Pedido de Compra Selecionado");

    ui::MsgHook hook;
    // Filled inside the modal handler, because the click returns only after the invoice window has
    // closed.
    QString titulo, fornecedor;
    {
        // The handler applies only inside this block, that is, to the window the Gerar click
        // opens.
        testsupport::WhenModal modal([&](QWidget* w) {
            auto* nota = qobject_cast<TFCad_Documento*>(w);
            ASSERT_TRUE(nota);
            titulo = nota->windowTitle();
            fornecedor = nota->findChild<ui::LookupBox*>("EdFornecedor")->displayText();
            nota->EdNum_Documento->setText("321");
            nota->BtConfirmar->click();
        });
        fr->BtGerar->click();
    }
    EXPECT_EQ(titulo, "Cadastro de Notas Fiscais de Compras");
    EXPECT_EQ(fornecedor, "FORNECEDOR GERA");
    EXPECT_EQ(testsupport::messages(hook), QStringList{"Nota cadastrada com sucesso."});
    // The list shows only orders without an invoice, and order 3 now has one, so the list is
    // empty.
    EXPECT_TRUE(grade(fr, 0).isEmpty());
    // The confirmed invoice brings the order's 2 units into stock: 0 + 2.
    EXPECT_EQ(estoque(p), 2);
}
