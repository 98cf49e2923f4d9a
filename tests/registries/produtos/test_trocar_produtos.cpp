// "Troca de Produtos nas Notas": every sales invoice item of one product moved to
// another, chosen by code from the keyboard.
#include "ProdutosTest.h"

#include "platform/grid/LookupBox.h"
#include "registries/produtos/F_Trocar_Produtos.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Tests the window that replaces one product by another in the sales invoice items. SetUp inserts
// two products, calls carrega_querys and activates the window's single instance. Each test fills
// item rows, chooses codes from the keyboard and confirms. A MsgHook captures the messages, which
// are checked together with the rows left in each item table. The cases cover a full replacement
// and then deleting the old product, choosing the same product twice, invoices with an NF-e, and
// the messages for an empty field.
const QString kSemSubstituido = QStringLiteral("Você deve informar o produto a ser substituído");
const QString kSemNovo =
    QStringLiteral("Você deve informar o produto a ser colocado no lugar do produto a ser substituído.");

// Builds the success text with the count of replaced items; sucesso(5) is the text expected after
// the five invoices of the first test. It must match exactly, because texts(hook) is compared by
// equality.
QString sucesso(int n)
{
    return QStringLiteral("Substituição realizada com sucesso. Foram substituídos %1 produtos.").arg(n);
}

} // namespace

class TrocarProdutos : public ProdutosTest
{
protected:
    // carrega_querys runs after both inserts, so whatever it loads already holds A1 and B2.
    // parafuso and prego keep the keys returned by insere, for the item helpers and for the
    // expected strings.
    void SetUp() override
    {
        ProdutosTest::SetUp();
        parafuso = insere("A1", "PARAFUSO");
        prego = insere("B2", "PREGO");
        FPrincipal->carrega_querys();
        win = TFTrocar_Produtos::instancia();
        // If this assertion fails, the test body is skipped, but TearDown still runs on the win
        // assigned just above.
        ASSERT_TRUE(activate(win));
    }
    // Rejects the window after every test, including the first test, where Escape has already
    // hidden it.
    void TearDown() override { rejeita(win); }

    // Chooses by typing the first letters of the code, then Enter to go on.
    static void escolhe(const QString& codigo)
    {
        // The keys go to whatever widget has focus, and Enter moves on; two calls in a row fill
        // EdCodigo1 and then EdCodigo2. With an empty code only Enter is pressed, which leaves the
        // field empty.
        type(nullptr, codigo);
        pressAndSettle(Qt::Key_Return);
    }
    static QString itens(const char* tabela)
    {
        // One "cod_produto|count" entry per product, ordered by product key and joined by spaces,
        // e.g. "P|1 Q|2" when the key P has one row and the key Q has two.
        return rows(QString("select cod_produto, count(*) from %1 group by cod_produto order by 1").arg(tabela))
            .join(' ');
    }

    // Both hold -1 only until SetUp stores the keys returned by insere.
    int parafuso = -1, prego = -1;
    TFTrocar_Produtos* win = nullptr;
};

TEST_F(TrocarProdutos, MovesEverySalesInvoiceItemAndTheOldProductCanThenBeDeleted)
{
    EXPECT_EQ(win->windowTitle(), "Troca de Produtos nas Notas");
    QStringList labels;
    for (QLabel* l : win->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            labels << l->text();
    EXPECT_EQ(labels, QStringList({"Substituir Produto:", "Pelo Produto:"}));
    EXPECT_EQ(win->BtConfirmar->text(), "&Confirmar");
    EXPECT_EQ(win->BtConfirmar->toolTip(), "Confirmar Dados Informados");
    EXPECT_EQ(win->BtVoltar->text(), "&Voltar");

    // Five parafuso items sit in invoices 1 to 5 and one prego item in itens, plus one parafuso
    // item in each order and purchase table. After confirming, only itens changes: it is left with
    // 6 prego rows, and the message counts 5.
    for (int nota = 1; nota <= 5; ++nota)
        item("itens", parafuso, nota);
    item("itens", prego);
    for (const char* t : {"itens_pedidos", "itens_compras", "itens_pedidos_compras"})
        item(t, parafuso);

    // The hook records every message box while it lives; later tests also use it to answer
    // questions.
    ui::MsgHook hook;
    ASSERT_EQ(focusName(), "EdCodigo1");
    escolhe("A");
    EXPECT_EQ(win->EdCodigo1->displayText(), "A1");
    EXPECT_EQ(win->LbNome1->text(), "PARAFUSO");
    ASSERT_EQ(focusName(), "EdCodigo2");
    escolhe("B");
    EXPECT_EQ(win->LbNome2->text(), "PREGO");
    // The mnemonic of "&Confirmar" triggers the button, as a keyboard user would.
    atalho(win, Qt::Key_C); // "&Confirmar"

    EXPECT_EQ(texts(hook), QStringList({sucesso(5)}));
    EXPECT_EQ(itens("itens"), QString("%1|6").arg(prego));
    for (const char* t : {"itens_pedidos", "itens_compras", "itens_pedidos_compras"})
        EXPECT_EQ(itens(t), QString("%1|1").arg(parafuso)) << t << " keeps the old product";
    // Emptied for the next replacement.
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->EdCodigo1->key(), -1);
    EXPECT_EQ(win->EdCodigo2->key(), -1);
    EXPECT_EQ(win->LbNome1->text(), "");
    EXPECT_EQ(win->LbNome2->text(), "");
    // Confirming must not leave the update transaction open.
    EXPECT_FALSE(DmConexao->Trans_Update.inTransaction());
    press(nullptr, Qt::Key_Escape);
    EXPECT_FALSE(win->isVisible());

    // A1 can be deleted once no itens row names it, even though the order and purchase tables
    // still hold parafuso items. The single true answers the deletion question, and only B2 stays
    // listed.
    TFrProdutos* fr = frame();
    ASSERT_TRUE(fr);
    seleciona(fr, "CODIGO", "A1");
    hook.shown.clear();
    hook.answers = {true};
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(texts(hook), QStringList({"Você realmente deseja excluir este produto?"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"B2"}));
}

TEST_F(TrocarProdutos, TheSameProductInBothReportsItsItemsAndChangesNothing)
{
    for (int nota = 1; nota <= 3; ++nota)
        item("itens", parafuso, nota);
    // Snapshot taken so that every item can be compared, with its invoice and product, after the
    // confirmation.
    const QStringList antes = rows("select cod_item, cod_nota, cod_produto from itens order by cod_item");
    ui::MsgHook hook;
    escolhe("A");
    escolhe("A");
    // Choosing A twice still reports the three items as replaced, yet no row differs from the
    // snapshot.
    win->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList({sucesso(3)}));
    EXPECT_EQ(rows("select cod_item, cod_nota, cod_produto from itens order by cod_item"), antes);
}

// An invoice whose NF-e was generated and not sent loses that XML with the replacement, after
// a question; an authorised one keeps its product and its NF-e, as the message says, and
// "no" changes nothing.
TEST_F(TrocarProdutos, UnsentNfeXmlIsDiscardedAfterAQuestion)
{
    // Three invoices with one parafuso item each. Invoice 1 gets a notas_nfe row with situacao 1
    // and invoice 2 one with situacao 3; invoice 3 has no NF-e row.
    for (int nota = 1; nota <= 3; ++nota) {
        exec(QString("insert into notas (cod_nota, num_nota) values (%1, %1)").arg(nota));
        item("itens", parafuso, nota);
    }
    exec("insert into notas_nfe (cod_nota, situacao) values (1, 1)");
    exec("insert into notas_nfe (cod_nota, situacao) values (2, 3)");
    const QString pergunta = "1 nota(s) com este produto têm o XML da NF-e gerado e ainda não enviado. A troca "
                             "descarta esses XML. Deseja continuar?";
    ui::MsgHook hook;
    // The first confirmation answers No. Only the question appears, and neither the items nor the
    // notas_nfe rows change.
    hook.answers = {false};
    escolhe("A");
    escolhe("B");
    win->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList({pergunta}));
    EXPECT_EQ(itens("itens"), QString("%1|3").arg(parafuso));
    EXPECT_EQ(rows("select cod_nota, situacao from notas_nfe order by 1"), QStringList({"1|1", "2|3"}));

    hook.shown.clear();
    hook.answers = {true};
    // Answered Yes: invoices 1 and 3 move to prego, giving sucesso(2) with an added line about
    // invoice 2. Invoice 2 keeps parafuso and its notas_nfe row, while the row of invoice 1 is
    // deleted.
    win->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList({pergunta, sucesso(2) + "\n1 nota(s) com NF-e enviada, autorizada, denegada ou "
                                                               "cancelada mantiveram o produto: a NF-e não permite "
                                                               "trocar seus produtos."}));
    EXPECT_EQ(itens("itens"), QString("%1|1 %2|2").arg(parafuso).arg(prego));
    EXPECT_EQ(rows("select cod_nota from itens where cod_produto = " + QString::number(parafuso)), QStringList{"2"});
    EXPECT_EQ(rows("select cod_nota, situacao from notas_nfe order by 1"), QStringList({"2|3"}));
}

TEST_F(TrocarProdutos, BothProductsAreRequired)
{
    item("itens", parafuso);
    ui::MsgHook hook;
    QString focusAtMessage;
    // Records the focused widget at the moment the message appears. This shows the focus was moved
    // to the field before the message, not only after it.
    hook.onShow = [&] { focusAtMessage = focusName(); };
    struct Case
    {
        QString primeiro, segundo, message, campo;
    };
    // The first product is checked first: with both fields empty, only kSemSubstituido appears,
    // and the focus goes to EdCodigo1.
    const QList<Case> cases = {
        {"", "", kSemSubstituido, "EdCodigo1"},
        {"", "B", kSemSubstituido, "EdCodigo1"},
        {"A", "", kSemNovo, "EdCodigo2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.primeiro + " / " + c.segundo).toStdString());
        // Both keys are cleared and the focus is put back on EdCodigo1, so each case starts from
        // empty fields whatever the previous case chose.
        win->EdCodigo1->setKey(-1);
        win->EdCodigo2->setKey(-1);
        win->EdCodigo1->setFocus();
        escolhe(c.primeiro);
        escolhe(c.segundo);
        hook.shown.clear();
        win->BtConfirmar->click();
        EXPECT_EQ(texts(hook), QStringList({c.message}));
        EXPECT_EQ(focusAtMessage, c.campo);
        EXPECT_EQ(focusName(), c.campo);
    }
    // No refused confirmation moved the single item.
    EXPECT_EQ(itens("itens"), QString("%1|1").arg(parafuso));
}
