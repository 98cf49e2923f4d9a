// The list frames: deletion checks, the order choice of the natures, the percentages of
// the ICMS list, and the lookup lists that other forms read, reopened after a change.
#include "Cadastros.h"

#include "patterns/Cadastro_Rapido.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/NumberEdit.h"
#include "registries/fornecedores/Dm_Fornecedores.h"
#include "registries/icms/Dm_Icms.h"
#include "registries/naturezas/Dm_Naturezas.h"
#include "registries/transportadoras/Dm_Transportadoras.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Every row's text in one column of a grid.
QStringList coluna(ui::QueryGrid* grid, int c)
{
    // Reads the model's display text, so values are compared as the grid formats them.
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

int linhas(fb::Query& q)
{
    // A closed query gives -1, so a test can tell a list that was never reopened from an open but
    // empty one.
    return q.isOpen() ? q.recordCount() : -1;
}

} // namespace

// Each case reseeds, inserts documents naming the record, selects it in the list frame and presses
// Delete with the queued answer. As the cases show, only notas blocks natures and carriers, and
// only notas_compras blocks suppliers. ICMS rates are only asked about.
TEST_F(Cadastros, DeletionIsRefusedOnlyWhereTheRegistrySaysSo)
{
    const QString naturezaUsada =
        "Não é possível excluir a natureza selecionada, pois há notas fiscais associadas a mesma.";
    const QString fornecedorUsado =
        "Não é possível excluir o fornecedor selecionado, pois há notas fiscais associadas ao mesmo.";
    const QString transportadoraUsada =
        "Não é possível excluir a transportadora selecionada, pois há notas fiscais associadas a mesma.";
    struct Case
    {
        const Cadastro& c;
        QString nome;
        // Each entry is a table name; its number column is derived from it.
        QStringList usos; // documents naming the record (table, column)
        // Ignored when the registry refuses with an information message instead of asking.
        bool resposta;    // to the question, when asked
        QString mensagem;
        bool exclui;
    };
    const QList<Case> cases = {
        {kNaturezas, "VENDA DE PRODUCAO", {"notas"}, true, naturezaUsada, false},
        {kNaturezas,
         "VENDA DE MERCADORIA",
         {"pedidos", "notas_compras", "pedidos_compras"},
         true,
         "Você realmente deseja excluir este natureza?",
         true},
        {kNaturezas, "VENDA DE MERCADORIA", {}, false, "Você realmente deseja excluir este natureza?", false},
        {kFornecedores, "ALFA", {"notas_compras"}, true, fornecedorUsado, false},
        {kFornecedores, "BETA", {"pedidos_compras"}, true, "Você realmente deseja excluir este fornecedor?", true},
        {kTransportadoras, "GAMA", {"notas"}, true, transportadoraUsada, false},
        {kTransportadoras,
         "DELTA",
         {"notas_compras", "pedidos", "pedidos_compras"},
         true,
         "Você realmente deseja excluir esta transportadora?",
         true},
        {kIcms, "RS 17", {}, false, "Você realmente deseja excluir este alíquota de ICMS?", false},
        {kIcms, "RS 17", {}, true, "Você realmente deseja excluir este alíquota de ICMS?", true},
    };
    ui::MsgHook hook;
    for (const Case& k : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(k.c.titulo, k.nome).toStdString());
        limpa();
        semeia();
        const int cod = chave(k.c, k.nome);
        for (const QString& doc : k.usos) {
            const QString num = doc.startsWith("pedidos") ? "num_pedido" : "num_nota";
            // The first arg fills table, number column and key column; the chained arg(cod) fills
            // %4.
            exec(QString("insert into %1 (%2, cod_empresa, %3) values (1, 1, %4)").arg(doc, num, k.c.chave).arg(cod));
        }
        TFrRegistro* fr = frame(k.c.titulo);
        ASSERT_TRUE(fr);
        seleciona(fr, k.c.nome, k.nome);
        hook.shown.clear();
        hook.answers = {k.resposta};
        press(nullptr, Qt::Key_Delete);
        EXPECT_EQ(texts(hook), QStringList({k.mensagem}));
        // Refusals start with "Não" and are information messages; the rest are questions.
        EXPECT_EQ(hook.shown.value(0).kind,
                  k.mensagem.startsWith("Não") ? ui::MsgHook::Shown::Information : ui::MsgHook::Shown::Question);
        EXPECT_EQ(number(QString("select count(*) from %1 where %2=%3").arg(k.c.tabela, k.c.chave).arg(cod)),
                  k.exclui ? 0 : 1);
        // The total label counts the listed rows: two seeded, one after a deletion.
        EXPECT_EQ(fr->LbTotal->text(), k.exclui ? "1" : "2");
    }
}

TEST_F(Cadastros, AnIcmsRateIsOfferedAtOnceByTheDocumentsLookup)
{
    ui::LookupBox lookup;
    // A lookup reading Qy_icms1, as the documents' rate lookup does.
    lookup.setSource(&DmIcms->Qy_icms1, "COD_ICMS", "NOME");
    TFrRegistro* fr = frame(kIcms.titulo);
    ASSERT_TRUE(fr);
    auto* form = TFCad_ICMS::instancia();
    ui::MsgHook hook;

    // Offered after each insertion, while the form is still open for the next.
    QList<int> oferecidas;
    // Runs once the ICMS form opens modally from Btinserir. It inserts two rates with the same
    // name and records Qy_icms1's row count after each; counts of 1 then 2 show the list reopened
    // while the form stays open.
    WhenModal inserir([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        for (const char* nome : {"rs 17", "rs 17"}) {
            type(nullptr, nome);
            atalho(w, Qt::Key_I);
            oferecidas << linhas(DmIcms->Qy_icms1);
        }
        press(nullptr, Qt::Key_Escape);
    });
    fr->Btinserir->click();
    EXPECT_EQ(oferecidas, QList<int>({1, 2}));
    EXPECT_EQ(linhas(DmIcms->Qy_icms2), 2);
    // The newest rate's key, used for the alteration and deletion below.
    const int cod = number("select max(cod_icms) from icms");
    lookup.setKey(cod);
    EXPECT_EQ(lookup.displayText(), "RS 17");

    // An alteration shows its new name at once.
    ASSERT_TRUE(activate(FPrincipal)); // back from the form
    // Positions the list query on the record, and syncFromQuery moves the grid's current row to it
    // so Return opens that record.
    ASSERT_TRUE(DmIcms->Qy_lista2.locate("COD_ICMS", cod));
    fr->Grid->syncFromQuery();
    fr->Grid->setFocus();
    WhenModal alterar([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        form->EdNome->selectAll();
        type(nullptr, "RS 18");
        atalho(w, Qt::Key_A);
    });
    // Return on the grid opens the alteration; the alterar handler answers it.
    press(nullptr, Qt::Key_Return);
    lookup.setKey(cod);
    EXPECT_EQ(lookup.displayText(), "RS 18");

    // A deletion takes it away.
    hook.answers = {true};
    ASSERT_TRUE(activate(FPrincipal));
    seleciona(fr, "NOME", "RS 18");
    press(nullptr, Qt::Key_Delete);
    // Both ICMS lists reopen after the deletion with the one remaining rate.
    EXPECT_EQ(linhas(DmIcms->Qy_icms1), 1);
    EXPECT_EQ(linhas(DmIcms->Qy_icms2), 1);
    lookup.setKey(cod);
    // A key no longer in the source is refused, leaving -1.
    EXPECT_EQ(lookup.key(), -1);
    // The alteration shows no message, so only the two insertion messages and the deletion
    // question appear.
    EXPECT_EQ(texts(hook), QStringList({"Alíquota cadastrada com sucesso.", "Alíquota cadastrada com sucesso.",
                                        "Você realmente deseja excluir este alíquota de ICMS?"}));
}

// In the grid, rates show up to two decimals and bases up to four, with Brazilian separators and
// trailing zeros dropped: 1234.125 shows as "1.234,13" and 33.33335 as "33,3334". The edit form
// shows the rate with two fixed decimals ("17,00") but the base unpadded ("0").
TEST_F(Cadastros, IcmsPercentagesAreShownAsTheClerkReadsThem)
{
    exec("insert into icms (nome, icms, base_reduzida) values ('A', 17, 0)");
    exec("insert into icms (nome, icms, base_reduzida) values ('B', 12.5, 41.667)");
    exec("insert into icms (nome, icms, base_reduzida) values ('C', 1234.125, 33.33335)");
    TFrRegistro* fr = frame(kIcms.titulo);
    ASSERT_TRUE(fr);
    EXPECT_EQ(coluna(fr->Grid, 1), QStringList({"17", "12,5", "1.234,13"}));
    EXPECT_EQ(coluna(fr->Grid, 2), QStringList({"0", "41,667", "33,3334"}));

    struct Case
    {
        QString nome, icms, base;
    };
    for (const Case& k : {Case{"A", "17,00", "0"}, Case{"B", "12,50", "41,667"}}) {
        SCOPED_TRACE(k.nome.toStdString());
        TFCad_ICMS* f = TFCad_ICMS::instancia();
        ASSERT_TRUE(abreAlteracao(kIcms, k.nome));
        EXPECT_EQ(f->EdICMS->text(), k.icms);
        EXPECT_EQ(f->EdBase_Reduzida_ICMS->text(), k.base);
        f->reject();
    }
}

// The list opens ordered by CFOP; the Nome option orders by name. The name filter keeps names
// containing the typed text in any case: "venda" keeps "A VENDA" and "VENDA" and drops "COMPRA".
TEST_F(Cadastros, NaturesAreListedInTheChosenOrder)
{
    exec("insert into naturezas (cfop, natureza, venda) values (5102, 'A VENDA', 'S')");
    exec("insert into naturezas (cfop, natureza, venda) values (1101, 'COMPRA', 'N')");
    exec("insert into naturezas (cfop, natureza, venda) values (5101, 'VENDA', 'S')");
    auto* fr = frame<TFrNaturezas>(kNaturezas.titulo);
    ASSERT_TRUE(fr);
    ASSERT_TRUE(fr->RbCodigo->isChecked());
    EXPECT_EQ(fr->RbCodigo->text(), "Código");
    EXPECT_EQ(fr->RbNome->text(), "Nome");
    EXPECT_EQ(coluna(fr->Grid, 0), QStringList({"1101", "5101", "5102"}));

    fr->RbNome->click();
    EXPECT_EQ(coluna(fr->Grid, 1), QStringList({"A VENDA", "COMPRA", "VENDA"}));
    fr->EdNome->setFocus();
    type(nullptr, "venda");
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(coluna(fr->Grid, 1), QStringList({"A VENDA", "VENDA"}));
    EXPECT_EQ(fr->LbTotal->text(), "2");

    // An alteration keeps its row selected in the order chosen.
    seleciona(fr, "NATUREZA", "VENDA");
    // The form shows the stored CFOP and, from 'S', a checked sale box. Renaming to "AA VENDA"
    // moves the record in name order.
    WhenModal alterar([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        auto* form = TFCad_Naturezas::instancia();
        EXPECT_EQ(form->EdCFOP->text(), "5101");
        EXPECT_TRUE(form->CkVenda->isChecked());
        form->EdNatureza->setFocus();
        form->EdNatureza->selectAll();
        type(nullptr, "AA VENDA");
        atalho(w, Qt::Key_A);
    });
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(coluna(fr->Grid, 1), QStringList({"A VENDA", "AA VENDA"}));
    // The selection follows the altered record to its new place, row 1.
    EXPECT_EQ(fr->Grid->currentRow(), 1);
    fr->RbCodigo->click();
    // The filter still applies in code order, so COMPRA's 1101 stays out, and the query's current
    // record is still the altered one.
    EXPECT_EQ(coluna(fr->Grid, 0), QStringList({"5101", "5102"}));
    EXPECT_EQ(DmNaturezas->Qy_lista.asString("NATUREZA"), "AA VENDA");
    fr->EdNome->clear();
}

// Each registry's record is inserted straight into the table, so its open lookup lists stay empty
// (0, not -1). Opening and closing the registry's form must reopen them to show the row.
TEST_F(Cadastros, ClosingAFormReopensTheLookupListsOthersRead)
{
    struct Case
    {
        const Cadastro& c;
        QString insercao;
        QList<fb::Query*> listas;
    };
    const QList<Case> cases = {
        {kNaturezas,
         "insert into naturezas (cfop, natureza) values (5101, 'VENDA')",
         {&DmNaturezas->Qy_naturezas, &DmNaturezas->Qy_naturezas2}},
        {kFornecedores, "insert into fornecedores (nome) values ('ALFA')", {&dmfornecedores->qy_fornecedor}},
        {kTransportadoras,
         "insert into transportadoras (nome) values ('GAMA')",
         {&DmTransportadoras->Qy_transportadoras}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c.titulo);
        exec(k.insercao); // as another machine would
        for (fb::Query* q : k.listas)
            EXPECT_EQ(linhas(*q), 0);
        TFCad_Registro* f = k.c.form();
        ASSERT_TRUE(abreInsercao(f));
        press(nullptr, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        for (fb::Query* q : k.listas)
            EXPECT_EQ(linhas(*q), 1) << q->name().toStdString();
    }
    // The documents' nature lookup shows the CFOP's digits.
    ui::LookupBox natureza;
    // CFOP2 is the column that shows the CFOP's digits in the documents' nature lookup.
    natureza.setSource(&DmNaturezas->Qy_naturezas, "COD_NATUREZA", "CFOP2");
    natureza.setKey(number("select cod_natureza from naturezas"));
    EXPECT_EQ(natureza.displayText(), "5101");
}

// insercao_rapida opens the registry's form modally for a document's lookup. The test expects the
// insertion to close the form and the lookup to be set to the new record.
TEST_F(Cadastros, QuickInsertionFromADocumentChoosesTheNewRecord)
{
    struct Case
    {
        const Cadastro& c;
        fb::Query* lista;
        QString coluna; // what the document's lookup shows
        QStringList digitado;
        QString mostrado, mensagem;
    };
    const QList<Case> cases = {
        {kNaturezas,
         &DmNaturezas->Qy_naturezas,
         "CFOP2",
         {"5949", "outra saída"},
         "5949",
         "Natureza cadastrada com sucesso."},
        {kFornecedores, &dmfornecedores->qy_fornecedor, "NOME", {"zeta"}, "ZETA", "Fornecedor cadastrado com sucesso."},
        {kTransportadoras,
         &DmTransportadoras->Qy_transportadoras,
         "NOME",
         {"omega"},
         "OMEGA",
         "Transportadora cadastrada com sucesso."},
    };
    ui::MsgHook hook;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c.titulo);
        // limpa at the end of each pass empties the tables, so this seeding never repeats a stored
        // record.
        semeia(); // others before it, so that the newest is not the only one
        ui::LookupBox lookup;
        lookup.setSource(k.lista, k.c.chave, k.coluna);
        TFCad_Registro* f = k.c.form();
        hook.shown.clear();
        WhenModal inserir([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            for (const QString& t : k.digitado) {
                // Fills whichever field has the focus, so entries follow the form's tab order: for
                // natures, CFOP then description.
                preenche(w, QApplication::focusWidget()->objectName(), t);
                pressAndSettle(Qt::Key_Return);
            }
            // Unlike an insertion from the list frame, which keeps the form open, this one closes
            // it.
            atalho(w, Qt::Key_I); // the insertion closes the form
        });
        EXPECT_TRUE(registro::insercao_rapida(*f, lookup));
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(texts(hook), QStringList({k.mensagem}));
        // The lookup's key is the highest key in the table, the record just inserted.
        EXPECT_EQ(lookup.key(), number(QString("select max(%1) from %2").arg(k.c.chave, k.c.tabela)));
        // The lookup shows its display column: the CFOP for natures, the name in capitals
        // elsewhere.
        EXPECT_EQ(lookup.displayText(), k.mostrado);
        limpa();
    }
}
