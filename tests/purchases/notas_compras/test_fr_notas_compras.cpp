// The purchase invoice list as the main window shows it: its columns and searches, the
// supplier filter, and deletion through its button (the stock taken back, or nothing
// when the question is answered No).
#include "ComprasTest.h"
#include "sales/ListaDocumento.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/Msg.h"
#include "purchases/notas_compras/Fr_Notas_compras.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Fixture for the purchase invoice list; each test starts with no invoices or invoice items, so
// the list shows only the invoices the test creates.
class FrNotasCompras : public ListaDocumento
{
protected:
    void SetUp() override
    {
        for (const char* t : {"itens_compras", "notas_compras"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }
    // Shows the list through the main window and resets its filters: the supplier key goes to -1
    // under a signal blocker so the reset itself triggers no refresh, and the number radio is
    // clicked last, which is why the first list read is in number order (0005 before 0012).
    TFrNotas_Compras* frame()
    {
        auto* fr = mostra<TFrNotas_Compras>("Notas de Compra");
        if (!fr)
            return nullptr;
        FPrincipal->carrega_querys();
        const QSignalBlocker b(fr->EdFornecedor);
        fr->EdFornecedor->setKey(-1);
        fr->EdNum_Nota->clear();
        fr->RbNum_Nota->click();
        return fr;
    }
    // Rolls back whatever the invoice transaction still holds, such as a deletion, before the base
    // teardown runs.
    void TearDown() override
    {
        DmConexao->trans_Notas_Compras.rollback();
        ListaDocumento::TearDown();
    }
};

TEST_F(FrNotasCompras, ColumnsSearchBySupplierAndDeletionWithItsStock)
{
    const int emp = empresa("EMP LISTA COMPRAS");
    const int um = ComprasTest::fornecedor("ACO BRASIL");
    const int dois = ComprasTest::fornecedor("ZINCO SUL");
    const int p = produto("LISTA COMPRA", 3);
    // Invoice 12 brings 10 units of a product whose stock starts at 3, giving the 13 checked
    // below; invoice 5 has no items.
    ComprasTest::nota_compra(emp, 12, {item(p, 10)}, um);
    ComprasTest::nota_compra(emp, 5, {}, dois);
    TFrNotas_Compras* fr = frame();
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->Btinserir->toolTip(), "Inserir Nota de Compra");
    EXPECT_EQ(fr->BtAlterar->toolTip(), "Alterar Nota de Compra");
    EXPECT_EQ(fr->BtExcluir->toolTip(), "Excluir Nota de Compra");
    EXPECT_EQ(fr->RbFornecedor->text(), "Cliente");
    QStringList titulos;
    for (int c = 0; c < fr->Grid->model()->columnCount(); ++c)
        titulos << fr->Grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Nº Nota", "Fornecedor", "Data Emissão"}));
    EXPECT_EQ(grade(fr), (QStringList{"0005|ZINCO SUL|02/05/2024", "0012|ACO BRASIL|02/05/2024"}));
    // Supplier order reverses the number order: ACO BRASIL (0012) now comes before ZINCO SUL
    // (0005).
    fr->RbFornecedor->click();
    fr->atualiza_lista();
    EXPECT_EQ(grade(fr, 1), (QStringList{"ACO BRASIL", "ZINCO SUL"}));

    fr->EdFornecedor->setKey(um); // choosing refreshes
    // With supplier um chosen only invoice 12 is left, and the total label counts that single row.
    ASSERT_EQ(grade(fr, 0), QStringList{"0012"});
    EXPECT_EQ(fr->LbTotal->text(), "1");
    EXPECT_EQ(estoque(p), 13);

    // No is answered first, because after Yes the invoice is gone; a fresh hook on each pass means
    // exactly one question is recorded per click.
    for (const bool sim : {false, true}) {
        ui::MsgHook hook;
        hook.defaultAnswer = sim;
        fr->BtExcluir->click();
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].text, "Você realmente deseja excluir esta nota?");
        // Yes takes the invoice's 10 units back out, 13 - 10 = 3; No leaves both the stock and the
        // row.
        EXPECT_EQ(estoque(p), sim ? 3 : 13);
        EXPECT_EQ(grade(fr, 0), sim ? QStringList{} : QStringList{"0012"});
    }
}
