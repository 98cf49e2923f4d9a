// The machinery every registry shares: the emptying of a form, the list filter and the
// quick insertion and alteration from another form's lookup.
#include "RegistryTest.h"

#include "patterns/Cadastro_Rapido.h"
#include "patterns/F_Cad_Registro.h"
#include "patterns/Fr_Registro.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/clientes/F_Cad_Clientes.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/empresas/F_Cad_Empresas.h"
#include "registries/produtos/F_Cad_Produtos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// Fixture for the shared registry machinery; each test starts with clientes and empresas emptied.
class Registro : public RegistryTest
{
protected:
    void SetUp() override { limpa({"clientes", "empresas"}); }

    // Another user's write, committed in a transaction of its own.
    static void outro_usuario(const QString& sql)
    {
        // A transaction of its own on the same database, committed at once, stands in for a write
        // made elsewhere.
        fb::Transaction outro(DmConexao->Db, "outro");
        fb::Query q(outro, "outro", sql);
        q.execute();
        outro.commit();
    }
};

TEST_F(Registro, EmptyingClearsEveryKindOfField)
{
    exec("insert into empresas (nome) values ('ALFA')");
    // The shared queries are reloaded after the insert so the lookup's source holds ALFA, which
    // the assertion below confirms.
    FPrincipal->carrega_querys();
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* text = new QLineEdit("TEXTO");
    auto* cep = new ui::MaskEdit("99999-999;1; ");
    cep->setMaskedText("90010-000");
    auto* doc = new ui::DocNumberEdit;
    doc->setMode(core::DocMode::Cnpj);
    doc->setMaskedText("11.444.777/0001-61");
    auto* date = new ui::DateEdit;
    date->setDate(QDate(2024, 5, 17));
    auto* amount = new ui::NumberEdit;
    amount->setValue(12.5);
    auto* spin = new QSpinBox;
    spin->setValue(7);
    auto* lookup = new ui::LookupBox;
    lookup->setSource(&DmEmpresas->qy_empresas, "COD_EMPRESA", "NOME");
    // The largest key is the ALFA row just inserted.
    lookup->setKey(number("select max(cod_empresa) from empresas"));
    auto* combo = new QComboBox;
    combo->addItems({"", "Emitente", "Destinatário"});
    combo->setCurrentIndex(2);
    auto* memo = new QPlainTextEdit("linha 1\nlinha 2");
    // Adding to a layout installed on the form makes the form the parent, so limpa_controles
    // reaches each widget.
    for (QWidget* w : std::initializer_list<QWidget*>{text, cep, doc, date, amount, spin, lookup, combo, memo})
        lay->addWidget(w);
    ASSERT_EQ(lookup->displayText(), "ALFA");

    // Every kind is emptied in one walk over the form: texts empty, masks back to their blanks,
    // numbers 0, the lookup's key -1, and the combo with no entry chosen.
    registro::limpa_controles(&form);

    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(cep->maskedText(), "     -   ");
    EXPECT_EQ(doc->docText(), "  .   .   /    -  ");
    EXPECT_TRUE(date->isBlank());
    EXPECT_EQ(amount->value(), 0.0);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(lookup->key(), -1);
    EXPECT_EQ(lookup->displayText(), "");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->count(), 3) << "the entries stay, none chosen";
    EXPECT_EQ(memo->toPlainText(), "");
}

TEST_F(Registro, FilterValuesLongerThanTheColumnStillReachTheComparison)
{
    exec("insert into empresas (nome) values ('ALFA 50%')");
    exec("insert into empresas (nome) values ('ALFA 500')");
    fb::Query& lista = DmEmpresas->Qy_lista;
    struct Case
    {
        QString texto;
        QStringList expected;
    };
    // "%" and "_" must match literally: "50%" finds only "ALFA 50%", and "ALFA 5__" matches
    // neither row. Forty characters exceed the 30-character column yet must still open without
    // error.
    const QList<Case> cases = {
        {"ALFA", {"ALFA 50%", "ALFA 500"}},
        {"50%", {"ALFA 50%"}},
        {QString(40, 'X'), {}}, // the column holds 30
        {"ALFA 5__", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto.toStdString());
        TFiltro filtro;
        filtro.contem("nome", c.texto);
        // The shared list query is closed before its filter changes.
        lista.close();
        filtro.aplica(lista);
        ASSERT_NO_THROW(lista.open());
        QStringList got;
        for (bool ok = lista.first(); ok; ok = lista.next())
            got << lista.asString("NOME");
        EXPECT_EQ(got, c.expected);
        // The typed value must not appear in the SQL text, so it reaches the comparison as a
        // parameter.
        EXPECT_FALSE(lista.sqlText().contains(c.texto));
    }
    // The query is closed again so the shared list is left as the test found it.
    lista.close();
}

TEST_F(Registro, QuickInsertionChoosesTheNewRecordInTheCallingLookup)
{
    exec("insert into empresas (nome) values ('ALFA')");
    FPrincipal->carrega_querys();
    QWidget caller;
    auto* box = new ui::LookupBox(&caller);
    box->setSource(&DmEmpresas->qy_empresas, "COD_EMPRESA", "NOME");
    TFCad_Empresas* form = TFCad_Empresas::instancia();
    ui::MsgHook hook;

    bool closesAfterInserting = false;
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        closesAfterInserting = form->fecha_apos_inserir;
        type(nullptr, "nova empresa");
        atalho(w, Qt::Key_I);
    });
    EXPECT_TRUE(registro::insercao_rapida(*form, *box));
    EXPECT_TRUE(closesAfterInserting);
    // The lowercase name was stored and shown in capitals, and the lookup now holds its key.
    EXPECT_EQ(box->displayText(), "NOVA EMPRESA");
    EXPECT_EQ(box->key(), number("select cod_empresa from empresas where nome='NOVA EMPRESA'"));

    // Abandoned with Escape: nothing written, the lookup as it was.
    WhenModal modal2([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        type(nullptr, "OUTRA");
        // Escape abandons the form, so insercao_rapida returns false.
        press(nullptr, Qt::Key_Escape);
    });
    EXPECT_FALSE(registro::insercao_rapida(*form, *box));
    EXPECT_EQ(box->displayText(), "NOVA EMPRESA");
    // The two rows are ALFA and NOVA EMPRESA; OUTRA was never written.
    EXPECT_EQ(number("select count(*) from empresas"), 2);
}

// On a shared server another user may insert a record, with a larger key, between this
// form's insert and the choice in the lookup: the lookup still gets the form's own record.
TEST_F(Registro, QuickInsertionChoosesItsOwnRecordNotAnotherUsersNewerOne)
{
    FPrincipal->carrega_querys();
    QWidget caller;
    auto* box = new ui::LookupBox(&caller);
    box->setSource(&DmEmpresas->qy_empresas, "COD_EMPRESA", "NOME");
    TFCad_Empresas* form = TFCad_Empresas::instancia();
    ui::MsgHook hook;
    // The other user's record is committed as the form closes, after the form's own.
    const auto outro = QObject::connect(form, &QDialog::finished,
                                        [] { outro_usuario("insert into empresas (nome) values ('OUTRO USUARIO')"); });
    // The singleton form outlives this test, so the connection is dropped on exit to keep later
    // tests from inserting again.
    const auto desliga = qScopeGuard([&] { QObject::disconnect(outro); });

    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        type(nullptr, "minha empresa");
        atalho(w, Qt::Key_I);
    });
    EXPECT_TRUE(registro::insercao_rapida(*form, *box));
    const int minha = number("select cod_empresa from empresas where nome='MINHA EMPRESA'");
    // Without the larger key, choosing the newest record and choosing the form's own could not be
    // told apart.
    ASSERT_GT(number("select cod_empresa from empresas where nome='OUTRO USUARIO'"), minha);
    EXPECT_EQ(box->key(), minha);
    EXPECT_EQ(box->displayText(), "MINHA EMPRESA");
}

TEST_F(Registro, QuickAlterationShowsTheChangedNameInTheCallingLookup)
{
    exec("insert into clientes (nome, cidade, estado, cod_representante) values ('JOSE', 'CANOAS', 'RS', -1)");
    const int jose = number("select max(cod_cliente) from clientes");
    FPrincipal->carrega_querys();
    QWidget caller;
    auto* box = new ui::LookupBox(&caller);
    box->setSource(&DmClientes->Qy_clientes, "COD_CLIENTE", "NOME");
    TFCad_Clientes* form = TFCad_Clientes::instancia();

    // Nothing chosen: the form does not open.
    bool opened = false;
    // Should a dialog open anyway, it is rejected so the test does not hang, and the flag records
    // that it opened.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            w->reject();
        }
    });
    // The lookup has no key yet, so there is nothing to alter.
    EXPECT_FALSE(registro::alteracao_rapida(*form, *box, DmClientes->Qy_get_dados, "NOME"));
    // Lets the zero-delay timer run before opened is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);

    box->setKey(jose);
    QString cidade, modo;
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        // The form opened in alteration mode with the record's other fields loaded through
        // Qy_get_dados.
        modo = form->BtConfirmar->text();
        cidade = form->EdCidade->text();
        // End, then typing, appends to the name; the A shortcut confirms the alteration.
        press(nullptr, Qt::Key_End);
        type(nullptr, " DA SILVA");
        atalho(w, Qt::Key_A);
    });
    EXPECT_TRUE(registro::alteracao_rapida(*form, *box, DmClientes->Qy_get_dados, "NOME"));
    EXPECT_EQ(modo, "&Alterar");
    EXPECT_EQ(cidade, "CANOAS");
    EXPECT_EQ(box->key(), jose);
    EXPECT_EQ(box->displayText(), "JOSE DA SILVA");
}

// Another user deleted the record meanwhile: the write changes no row, which is told as
// the error it is. The form stays open with what was typed; the lists tell it too.
TEST_F(Registro, WritingARecordAnotherUserDeletedIsAnErrorAndTheTypingStays)
{
    const QString kSumiu = QString::fromUtf8("O registro não existe mais.");
    exec("insert into clientes (nome, cidade, estado, cod_representante) values ('JOSE', 'CANOAS', 'RS', -1)");
    const int jose = number("select max(cod_cliente) from clientes");
    FPrincipal->carrega_querys();
    ui::MsgHook hook;

    TFCad_Clientes* form = TFCad_Clientes::instancia();
    // The form is opened on JOSE, and the typing below appends to the focused name field.
    ASSERT_TRUE(abreAlteracao(form, "clientes", "cod_cliente", jose));
    press(nullptr, Qt::Key_End);
    type(nullptr, " DA SILVA");
    // The row disappears between loading and confirming, so the update affects no row.
    outro_usuario(QString("delete from clientes where cod_cliente=%1").arg(jose));
    form->BtConfirmar->click();
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_EQ(hook.shown[0].text, kSumiu);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->gravou);
    EXPECT_EQ(form->EdNome->text(), "JOSE DA SILVA");
    EXPECT_EQ(form->EdCidade->text(), "CANOAS");
    // The failed write must be rolled back, not left open on the update transaction.
    EXPECT_FALSE(DmConexao->Trans_Update.inTransaction()) << "nothing left pending";
    EXPECT_EQ(number("select count(*) from clientes"), 0);
    form->reject();

    // Deleting from a list a row that is already gone: the common deletion, and the
    // companies' own (which first removes the company's ICMS rows).
    struct Caso
    {
        const char* frame;
        const char* nome;
        const char* insere;
        const char* apaga;
    };
    const Caso casos[] = {
        {"Clientes", "MARIA", "insert into clientes (nome, cod_representante) values ('MARIA', -1)",
         "delete from clientes where nome='MARIA'"},
        {"Empresas", "BETA", "insert into empresas (nome) values ('BETA')", "delete from empresas where nome='BETA'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.frame);
        exec(c.insere);
        FPrincipal->carrega_querys();
        TFrRegistro* fr = frame(c.frame);
        ASSERT_TRUE(fr);
        fr->atualiza_lista();
        seleciona(fr, "NOME", c.nome);
        outro_usuario(c.apaga);
        hook.shown.clear();
        // The one queued answer confirms the deletion question; the second message is the error
        // for the missing row.
        hook.answers = {true};
        fr->BtExcluir->click();
        ASSERT_EQ(hook.shown.size(), 2);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Question);
        EXPECT_EQ(hook.shown[1].kind, ui::MsgHook::Shown::Error);
        EXPECT_EQ(hook.shown[1].text, kSumiu);
        EXPECT_FALSE(DmConexao->Trans_Update.inTransaction());
    }
}

// The database holds ISO8859_1 text only. What it cannot hold is refused where it is
// typed; what arrives otherwise (a paste, a text set by the program) is told at confirm,
// naming the field, and nothing is written. A letter whose capital it lacks stays small.
TEST_F(Registro, TextTheDatabaseCannotHoldIsToldAtConfirmNamingTheField)
{
    TFCad_Clientes* form = TFCad_Clientes::instancia();
    ASSERT_TRUE(abreInsercao(form));
    const auto limpa = qScopeGuard([form] { form->reject(); });
    ui::MsgHook hook;
    QString focoNaMensagem;
    hook.onShow = [&] {
        focoNaMensagem = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
    };

    form->EdObs->setFocus();
    // € and the emoji fall outside ISO8859_1 and are dropped as typed.
    type(nullptr, QString::fromUtf8("a€b\U0001F600c"));
    EXPECT_EQ(form->EdObs->toPlainText(), "abc") << "refused as typed";

    struct Caso
    {
        const char* campo;
        const char* texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"EdNome", "LOJA DO €", "O campo \"Nome\" contém o caractere \"€\", que não pode ser gravado."},
        {"EdResponsavel", "ANA \u0178",
         "O campo \"Resposável\" contém o caractere \"\u0178\", que não pode ser gravado."},
        {"EdEmail", "ana@\u03bc.com", "O campo \"E-mail\" contém o caractere \"\u03bc\", que não pode ser gravado."},
        {"EdObs", "ok \U0001F600", "O campo \"Obs\" contém o caractere \"\U0001F600\", que não pode ser gravado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        // Each case starts from an emptied form with a name set, so only the field under test
        // holds text the database cannot take.
        form->limpa_campos();
        form->EdNome->setText("LOJA");
        QWidget* campo = form->findChild<QWidget*>(c.campo);
        ASSERT_NE(campo, nullptr);
        // setText and setPlainText bypass the typing filter, so the bad character reaches the
        // check at confirm.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(campo))
            memo->setPlainText(QString::fromUtf8(c.texto));
        else
            qobject_cast<QLineEdit*>(campo)->setText(QString::fromUtf8(c.texto));
        hook.shown.clear();
        form->BtConfirmar->click();
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Information);
        EXPECT_EQ(hook.shown[0].text, QString::fromUtf8(c.mensagem));
        // The message names the field, and focus is on that field by the time the message shows.
        EXPECT_EQ(focoNaMensagem, c.campo);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(number("select count(*) from clientes"), 0);
    }

    form->limpa_campos();
    // Typing turns the text to capitals, but µ and ÿ stay small because their capitals fall
    // outside ISO8859_1.
    type(form->EdNome, QString::fromUtf8("loja µÿ"));
    EXPECT_EQ(form->EdNome->text(), QString::fromUtf8("LOJA µÿ"));
    hook.shown.clear();
    form->BtConfirmar->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList({"Cliente cadastrado com sucesso."}));
    EXPECT_EQ(rows("select nome from clientes"), QStringList({QString::fromUtf8("LOJA µÿ")}));

    // The field's name comes from its caption, with its group where it has one.
    TFCad_Produtos* produtos = TFCad_Produtos::instancia();
    TFCad_Empresas* empresas = TFCad_Empresas::instancia();
    // The caption is followed by the caption of its group in parentheses where the field sits in a
    // group other than GrDados.
    EXPECT_EQ(registro::legenda(produtos->EdST_Compra, produtos->GrDados), "ST (Dados para a Compra)");
    EXPECT_EQ(registro::legenda(produtos->EdCodigo, produtos->GrDados), QString::fromUtf8("Código"));
    EXPECT_EQ(registro::legenda(empresas->EdNome, empresas->GrDados), "Nome");
}
