// The customer registry driven from the keyboard: the list frame, the edit form and
// the rows they leave in the database.
#include "RegistryTest.h"

#include "platform/fb/Contagem.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryModel.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/clientes/F_Cad_Clientes.h"
#include "registries/clientes/Fr_Clientes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

namespace {

// Compared exactly with the texts the message hook records.
const QString kSucesso = QStringLiteral("Cliente cadastrado com sucesso.");
const QString kSemNome = QStringLiteral("Você deve informar o nome do cliente.");
const QString kCpfInvalido = QStringLiteral("O CPF que você informou é inválido.");

} // namespace

// Fixture for the customer tests. SetUp empties the tables they write and takes the form's single
// instance, and TearDown rejects that form so one left open by a failed test does not carry into
// the next.
class Clientes : public RegistryTest
{
protected:
    void SetUp() override
    {
        // Invoices and orders carry a cod_cliente, and customers carry a cod_representante, so all
        // four are emptied together.
        limpa({"notas", "pedidos", "clientes", "representantes"});
        form = TFCad_Clientes::instancia();
    }
    void TearDown() override { rejeita(form); }

    // The form as the list frame opens it on a stored customer.
    [[nodiscard]] bool abreAlteracao(int cod)
    {
        // Table and key column are passed, so the shared helper can load that row into the form as
        // the list frame would.
        return RegistryTest::abreAlteracao(form, "clientes", "cod_cliente", cod);
    }
    // Inserts a customer with representative -1, the same value the form stores when none is
    // chosen. Single quotes in the name are doubled, so "O'HARA" is stored whole. Returns
    // max(cod_cliente), taken as the new row's code.
    static int insere(const QString& nome, const QString& cidade = "PORTO ALEGRE", const QString& cnpj = {})
    {
        exec(QString("insert into clientes (nome, cidade, cnpj, cod_representante) values ('%1', '%2', '%3', -1)")
                 .arg(QString(nome).replace("'", "''"), cidade, cnpj));
        return number("select max(cod_cliente) from clientes");
    }
    TFCad_Clientes* form = nullptr;
};

TEST_F(Clientes, FormShowsItsCaptionsAndTheClerkMovesInTabOrder)
{
    ASSERT_TRUE(abreInsercao(form));
    EXPECT_EQ(form->windowTitle(), "Cadastro de Clientes");
    EXPECT_EQ(form->GrDados->title(), " Dados do Cliente ");
    EXPECT_EQ(form->BtConfirmar->text(), "&Inserir");
    EXPECT_EQ(form->BtConfirmar->toolTip(), "Confirmar Dados Informados");
    EXPECT_EQ(form->BtVoltar->text(), "&Voltar");
    // The customer's own fields keep their page; the NF-e data has a page of its own.
    QStringList labels;
    // Labels are collected only from the page named TabDados, so the NF-e page's labels stay out
    // of the comparison.
    QWidget* dados = form->GrDados->findChild<QWidget*>("TabDados");
    ASSERT_TRUE(dados);
    for (QLabel* l : dados->findChildren<QLabel*>())
        labels << l->text();
    // Both lists are sorted, so only the set of captions is compared, not the order findChildren
    // returns them in.
    labels.sort();
    QStringList expected = {
        "Nome:", "Repres.:",  "Comissão (%):",   "Resposável:", "Endereço:",   "CEP:",        "Bairro:", "Cidade:",
        "UF:",   "CNPJ/CPF:", "Insc. Estadual:", "Telefone 1:", "Telefone 2:", "Telefone 3:", "E-mail:", "Obs:"};
    expected.sort();
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(form->BtNovo_Repres->toolTip(), "Inserir Representante");
    EXPECT_EQ(form->BtAltera_Repres->toolTip(), "Alterar Representante");
    EXPECT_TRUE(form->BtNovo_Repres->isEnabled());
    EXPECT_TRUE(form->BtAltera_Repres->isEnabled());
    EXPECT_EQ(form->EdRepresentante->dropDownRows(), 8);

    // Enter walks the fields; in the memo it breaks the line and Tab goes on.
    const QStringList order = {"EdNome",        "EdRepresentante", "EdComissao_Representante",
                               "EdResponsavel", "EdEndereco",      "EdCEP",
                               "EdBairro",      "EdCidade",        "EdEstado",
                               "EdCNPJ",        "EdInsc_Estadual", "EdFone1",
                               "EdFone2",       "EdFone3",         "EdEmail",
                               "EdObs"};
    // Opening for insertion must put the focus on EdNome; every later step counts from there.
    ASSERT_EQ(focusName(), "EdNome");
    for (int i = 1; i < order.size(); ++i) {
        pressAndSettle(Qt::Key_Return);
        EXPECT_EQ(focusName(), order[i]);
    }
    // In the memo, Return adds a line break and keeps the focus, so EdObs then holds "\n". Only
    // Tab moves on, to the confirm button and then the back button.
    pressAndSettle(Qt::Key_Return);
    EXPECT_EQ(focusName(), "EdObs");
    EXPECT_EQ(form->EdObs->toPlainText(), "\n");
    pressAndSettle(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "BtConfirmar");
    pressAndSettle(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "BtVoltar");

    // Escape closes without writing.
    press(nullptr, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // SetUp emptied clientes, so a count of 0 means Escape wrote nothing.
    EXPECT_EQ(number("select count(*) from clientes"), 0);
}

TEST_F(Clientes, InsertingTwoInARowFromTheListLeavesTheFormReadyForTheNext)
{
    TFrClientes* fr = frame<TFrClientes>("Clientes");
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->Btinserir->toolTip(), "Inserir Cliente");
    EXPECT_EQ(fr->BtAlterar->toolTip(), "Alterar Cliente");
    EXPECT_EQ(fr->BtExcluir->toolTip(), "Excluir Cliente");
    ui::MsgHook hook;
    QStringList focusAfter, emptiedName, city, state;
    // Set up before the click, the lambda drives the form while it is modal; the checks after the
    // click run once Escape has closed it.
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        for (const QString& nome : {QString("ALFA"), QString("Beta Ação")}) {
            type(nullptr, nome);
            // The Alt shortcut of "&Inserir" confirms, the same as clicking the button.
            atalho(w, Qt::Key_I); // "&Inserir"
            // After each insert the form must return focus to EdNome, empty the name and restore
            // the city and state defaults.
            focusAfter << focusName();
            emptiedName << form->EdNome->text();
            city << form->EdCidade->text();
            state << form->EdEstado->text();
        }
        EXPECT_TRUE(w->isVisible()) << "the form stays open for the next customer";
        press(nullptr, Qt::Key_Escape);
    });
    fr->Btinserir->click();

    EXPECT_EQ(texts(hook), QStringList({kSucesso, kSucesso}));
    EXPECT_EQ(focusAfter, QStringList({"EdNome", "EdNome"}));
    EXPECT_EQ(emptiedName, QStringList({"", ""}));
    EXPECT_EQ(city, QStringList({"PORTO ALEGRE", "PORTO ALEGRE"}));
    EXPECT_EQ(state, QStringList({"RS", "RS"}));
    // The name is stored in capitals ("Beta Ação" as "BETA AÇÃO"), and no chosen representative
    // gives -1.
    EXPECT_EQ(rows("select nome, cidade, estado, cod_representante from clientes order by nome"),
              QStringList({"ALFA|PORTO ALEGRE|RS|-1", "BETA AÇÃO|PORTO ALEGRE|RS|-1"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"ALFA", "BETA AÇÃO"}));
    EXPECT_EQ(fr->LbTotal->text(), "2");
    // Closing the form reopened the customer lookup list.
    EXPECT_EQ(DmClientes->Qy_clientes.recordCount(), 2);
}

TEST_F(Clientes, EveryColumnIsStoredAsShown)
{
    exec("insert into representantes (nome, comissao) values ('JOAO REPRES', 5.5)");
    exec("insert into representantes (nome, comissao) values ('ZULEICA', 3)");
    // Reloads the lookup queries, so the two representatives inserted just above appear in the
    // form's lookup.
    FPrincipal->carrega_querys();
    ui::MsgHook hook;
    ASSERT_TRUE(abreInsercao(form));
    // The commission stays blank until a representative is chosen; it is then copied from that
    // representative.
    EXPECT_TRUE(form->EdComissao_Representante->isBlank());

    type(nullptr, "alfa comércio");
    pressAndSettle(Qt::Key_Return);
    type(nullptr, "J"); // the lookup jumps to the first name with J: the commission follows
    EXPECT_EQ(form->EdRepresentante->displayText(), "JOAO REPRES");
    EXPECT_DOUBLE_EQ(form->EdComissao_Representante->value(), 5.5);
    pressAndSettle(Qt::Key_Return);
    pressAndSettle(Qt::Key_Return); // the commission as copied
    // One string per field from EdResponsavel to EdEmail in walking order. The empty string leaves
    // EdFone2 blank, and it is stored as the bare mask "(  )     -    ".
    const QStringList typed = {"maria",      "rua a, 10", "90010000",       "centro",
                               "canoas",     "sc",        "11444777000161", "123/456",
                               "5133334444", "",          "5199998888",     "Contato@Alfa.COM.br"};
    for (const QString& t : typed) {
        type(nullptr, t);
        pressAndSettle(Qt::Key_Return);
    }
    ASSERT_EQ(focusName(), "EdObs");
    type(nullptr, "linha 1");
    // Return inside the memo splits the text, stored as "linha 1\nlinha 2".
    press(nullptr, Qt::Key_Return);
    type(nullptr, "linha 2");
    pressAndSettle(Qt::Key_Tab);
    // Enter on the confirm button inserts the first customer; the form stays open with the name
    // emptied, so "beta" goes into EdNome.
    pressAndSettle(Qt::Key_Return); // on BtConfirmar

    // Only a name: no representative, masks stored blank with their punctuation.
    type(nullptr, "beta");
    form->BtConfirmar->click();

    EXPECT_EQ(texts(hook), QStringList({kSucesso, kSucesso}));
    const int joao = number("select cod_representante from representantes where nome='JOAO REPRES'");
    // Masked fields keep their punctuation. For example, CEP "90010000" is stored as "90010-000"
    // and a blank CEP as "     -   ". The e-mail is lowered, and BETA gets the default city and
    // state, representative -1 and commission 0.
    EXPECT_EQ(rows("select nome, cod_representante, comissao_representante, responsavel, endereco, cep, bairro,"
                   " cidade, estado, cnpj, insc_estadual, fone1, fone2, fone3, email, obs from clientes order by nome"),
              QStringList(
                  {QString("ALFA COMÉRCIO|%1|5.5|MARIA|RUA A, 10|90010-000|CENTRO|CANOAS|SC|11.444.777/0001-61|"
                           "123/456|(51) 3333-4444|(  )     -    |(51) 9999-8888|contato@alfa.com.br|linha 1\nlinha 2")
                       .arg(joao),
                   "BETA|-1|0|||     -   ||PORTO ALEGRE|RS|||(  )     -    |(  )     -    |(  )     -    ||"}));
}

TEST_F(Clientes, LookupKeysEmptyTheRepresentative)
{
    exec("insert into representantes (nome, comissao) values ('JOAO REPRES', 5.5)");
    FPrincipal->carrega_querys();
    ui::MsgHook hook;
    ASSERT_TRUE(abreInsercao(form));
    // Tab moves from EdNome to the representative lookup.
    pressAndSettle(Qt::Key_Tab);
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        type(nullptr, "J");
        // Typing "J" must select a representative first, so Delete or Backspace has a key to clear
        // back to -1.
        ASSERT_NE(form->EdRepresentante->key(), -1);
        press(nullptr, key);
        EXPECT_EQ(form->EdRepresentante->key(), -1);
        EXPECT_EQ(form->EdRepresentante->displayText(), "");
    }
}

TEST_F(Clientes, ConfirmChecksTheNameInBothModes)
{
    const int gama = insere("GAMA");
    const int delta = insere("DELTA");
    ui::MsgHook hook;
    QString focusAtMessage;
    // Records the focus at the moment the message shows, so the test proves EdNome was focused
    // before the message rather than after it closed.
    hook.onShow = [&] { focusAtMessage = focusName(); };

    struct Case
    {
        bool alteracao;
        QString nome;
        QString message;
    };
    // A name of spaces counts as none, and "gama" is taken in capitals, so it clashes with GAMA.
    // In alteration, DELTA's own name passes while another customer's is refused.
    const QList<Case> cases = {
        {false, "   ", kSemNome},
        {false, "GAMA", kNomeRepetido},
        {false, "gama", kNomeRepetido}, // typed in capitals whatever the keys
        {true, "   ", kSemNome},
        {true, "GAMA", kNomeRepetido}, // another customer's name
        {true, "DELTA", ""},           // its own name passes
        {true, "DELTA NOVA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome.toStdString() + (c.alteracao ? " (alteração)" : " (inserção)"));
        // Each case reopens the form: on DELTA for an alteration, empty for an insertion.
        ASSERT_TRUE(c.alteracao ? abreAlteracao(delta) : abreInsercao(form));
        // Selecting the name first makes the typed text replace it.
        form->EdNome->selectAll();
        type(form->EdNome, c.nome);
        // Focus leaves EdNome, so the name is checked at confirm, and the form must then move
        // focus back to it.
        form->EdEmail->setFocus();
        hook.shown.clear();
        focusAtMessage.clear();
        // Snapshot used to prove that a refused confirm changed no row.
        const QStringList before = rows("select cod_cliente, nome from clientes order by cod_cliente");
        form->BtConfirmar->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(hook.shown.isEmpty());
            EXPECT_TRUE(form->gravou);
            EXPECT_FALSE(form->isVisible()) << "an alteration closes the form";
            EXPECT_EQ(rows(QString("select nome from clientes where cod_cliente=%1").arg(delta)),
                      QStringList({c.nome}));
        } else {
            EXPECT_EQ(texts(hook), QStringList({c.message}));
            EXPECT_EQ(focusAtMessage, "EdNome");
            EXPECT_EQ(focusName(), "EdNome");
            EXPECT_TRUE(form->isVisible());
            EXPECT_FALSE(form->gravou);
            EXPECT_EQ(rows("select cod_cliente, nome from clientes order by cod_cliente"), before);
            // Closes the refused form, so the next case can open it again in its own mode.
            form->reject();
        }
    }
    // The GAMA row survives every case that tried to take its name.
    EXPECT_EQ(number(QString("select count(*) from clientes where cod_cliente=%1 and nome='GAMA'").arg(gama)), 1);
}

TEST_F(Clientes, DocumentNumberIsCheckedOnLeavingAndAtConfirm)
{
    ui::MsgHook hook;
    QString focusAtMessage;
    hook.onShow = [&] { focusAtMessage = focusName(); };
    ASSERT_TRUE(abreInsercao(form));
    // A name is typed first, so the confirm at the end is refused only for the document number.
    type(nullptr, "EPSILON");

    struct Case
    {
        QString typed, after, message;
    };
    // Eleven digits are formatted as a CPF and fourteen as a CNPJ; for example, "11144477735"
    // becomes "111.444.777-35". "1234" fits neither and is emptied, and letters in an alphanumeric
    // CNPJ are raised to capitals.
    const QList<Case> cases = {
        {"111.444.777-35", "111.444.777-35", ""},
        {"11144477735", "111.444.777-35", ""},
        {"11.444.777/0001-61", "11.444.777/0001-61", ""},
        {"11444777000161", "11.444.777/0001-61", ""},
        {"11.444.777/0001-62", "11.444.777/0001-62", kCnpjInvalido},
        {"111.444.777-36", "111.444.777-36", kCpfInvalido},
        {"12abc34501de35", "12.ABC.345/01DE-35", ""}, // alphanumeric CNPJ, letters in capitals
        {"12.ABC.345/01DE-36", "12.ABC.345/01DE-36", kCnpjInvalido},
        {"000.000.000-00", "000.000.000-00", kCpfInvalido}, // passes the check digits, yet no number
        {"1234", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        form->EdCNPJ->clear();
        form->EdCNPJ->setFocus(Qt::TabFocusReason);
        hook.shown.clear();
        focusAtMessage.clear();
        type(nullptr, c.typed);
        pressAndSettle(Qt::Key_Return);
        // docText is the formatted text left in the field after leaving it.
        EXPECT_EQ(form->EdCNPJ->docText(), c.after);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(hook.shown.isEmpty());
            EXPECT_EQ(focusName(), "EdInsc_Estadual");
        } else {
            EXPECT_EQ(texts(hook), QStringList({c.message}));
            EXPECT_EQ(focusAtMessage, "EdCNPJ");
            EXPECT_EQ(focusName(), "EdCNPJ") << "kept in the field until corrected or emptied";
        }
    }

    // A wrong number straight into a click on the confirm button is refused too.
    form->EdCNPJ->clear();
    form->EdCNPJ->setFocus(Qt::TabFocusReason);
    type(nullptr, "11444777000162");
    hook.shown.clear();
    form->BtConfirmar->click();
    // Events queued by the click are processed before the message and the focus are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(hook).value(0), kCnpjInvalido);
    EXPECT_EQ(focusName(), "EdCNPJ");
    // The refused confirm inserted nothing.
    EXPECT_EQ(number("select count(*) from clientes"), 0);
}

TEST_F(Clientes, SearchFieldsCombineAndReachTheStatementOnlyAsParameters)
{
    insere("ALFA COMERCIO", "PORTO ALEGRE", "11.444.777/0001-61");
    insere("BETA ALFA", "CANOAS");
    insere("O'HARA", "PORTO ALEGRE");
    insere("100% ALGODAO", "CANOAS");
    insere("GAMA_X", "SAO LEOPOLDO");
    insere("GAMAZX", "SAO LEOPOLDO");
    TFrClientes* fr = frame<TFrClientes>("Clientes");
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->LbTotal->text(), "6");
    // Kept to check that clearing every filter brings back the same statement.
    const QString statement = DmClientes->Qy_lista.sqlText();

    struct Case
    {
        QString nome, cnpj, cidade;
        QStringList expected;
    };
    // "%" and "_" are matched as plain characters: "%" finds only "100% ALGODAO", and "A_X" finds
    // GAMA_X but not GAMAZX. The typed CNPJ digits, whole or partial, match the stored punctuated
    // number.
    const QList<Case> cases = {
        {"ALFA", "", "", {"ALFA COMERCIO", "BETA ALFA"}},
        {"alfa", "", "porto", {"ALFA COMERCIO"}},
        {"", "", "CANOAS", {"100% ALGODAO", "BETA ALFA"}},
        {"", "11444777000161", "", {"ALFA COMERCIO"}},
        {"", "11444", "", {"ALFA COMERCIO"}},
        {"", "11444777000161", "CANOAS", {}},
        {"O'H", "", "", {"O'HARA"}},
        {"' OR ''='", "", "", {}},
        {"%", "", "", {"100% ALGODAO"}},
        {"A_X", "", "", {"GAMA_X"}},
        {"", "", "", {"100% ALGODAO", "ALFA COMERCIO", "BETA ALFA", "GAMAZX", "GAMA_X", "O'HARA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.nome + " / " + c.cnpj + " / " + c.cidade).toStdString());
        // Each field is cleared, focused and its cursor sent home before typing, so a masked field
        // fills from its first position.
        QLineEdit* last = nullptr;
        for (auto [edit, text] :
             {std::pair<QLineEdit*, QString>{fr->EdNome, c.nome}, {fr->EdCNPJ, c.cnpj}, {fr->EdCidade, c.cidade}}) {
            edit->clear();
            edit->setFocus();
            edit->home(false);
            type(nullptr, text);
            last = edit;
        }
        // last is always EdCidade, the third pair, and Return there runs the search.
        last->setFocus();
        press(nullptr, Qt::Key_Return);
        EXPECT_EQ(shown(fr->Grid), c.expected);
        EXPECT_EQ(fr->LbTotal->text(), QString::number(c.expected.size()));
        // The filter is the statement's second line. It must begin with the fixed clause and must
        // not contain the typed name, which shows the name reaches the query only as a parameter.
        const QString filter = DmClientes->Qy_lista.sqlText().section('\n', 1, 1);
        if (!c.nome.isEmpty()) {
            EXPECT_FALSE(filter.contains(c.nome, Qt::CaseInsensitive)) << filter.toStdString();
        }
        EXPECT_TRUE(filter.startsWith("where cod_cliente <> -10", Qt::CaseInsensitive)) << filter.toStdString();
    }
    // The cast gives the initializer list a single element type, since EdCNPJ is declared with a
    // different edit type.
    for (QLineEdit* e : {fr->EdNome, static_cast<QLineEdit*>(fr->EdCNPJ), fr->EdCidade})
        e->clear();
    fr->atualiza_lista();
    EXPECT_EQ(DmClientes->Qy_lista.sqlText(), statement);
}

TEST_F(Clientes, SearchByCnpjTakesLettersAsTyped)
{
    insere("ALFA", "PORTO ALEGRE", "11.444.777/0001-61");
    insere("DELTA", "PORTO ALEGRE", "12.ABC.345/01DE-35");
    insere("EPSILON", "PORTO ALEGRE", "AB.CDE.FGH/IJKL-80");
    TFrClientes* fr = frame<TFrClientes>("Clientes");
    ASSERT_TRUE(fr);

    struct Case
    {
        QString typed;
        QStringList expected;
    };
    // "ab" matches DELTA in the middle of its number and EPSILON at the start, so the typed text
    // is searched anywhere in the CNPJ.
    const QList<Case> cases = {
        {"ab", {"DELTA", "EPSILON"}}, // the letters typed last are part of the search
        {"12abc", {"DELTA"}},         {"12ABC34501DE35", {"DELTA"}},      {"abcdefghijkl80", {"EPSILON"}},
        {"11444", {"ALFA"}},          {"", {"ALFA", "DELTA", "EPSILON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        fr->EdCNPJ->clear();
        fr->EdCNPJ->setFocus();
        fr->EdCNPJ->home(false);
        type(nullptr, c.typed);
        press(nullptr, Qt::Key_Return);
        EXPECT_EQ(shown(fr->Grid), c.expected);
    }
}

TEST_F(Clientes, AlterationKeepsTheSelectedRowAndDeletionGoesToTheFirst)
{
    insere("ANA");
    const int bruno = insere("BRUNO");
    insere("CARLA");
    TFrClientes* fr = frame<TFrClientes>("Clientes");
    ASSERT_TRUE(fr);
    fr->Grid->setFocus();
    // Down from the first row selects row 1, BRUNO in the list's order.
    press(nullptr, Qt::Key_Down);
    ASSERT_EQ(fr->Grid->currentRow(), 1);

    ui::MsgHook hook;
    QString nomeAberto, modo;
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        nomeAberto = form->EdNome->text();
        modo = form->BtConfirmar->text();
        EXPECT_EQ(focusName(), "EdNome");
        press(nullptr, Qt::Key_End);
        type(nullptr, " silva");
        atalho(w, Qt::Key_A); // "&Alterar" closes the form
    });
    press(nullptr, Qt::Key_Return); // Enter (or a double click) on the row alters it
    EXPECT_EQ(nomeAberto, "BRUNO");
    EXPECT_EQ(modo, "&Alterar");
    EXPECT_TRUE(hook.shown.isEmpty()) << "an alteration closes without a message";
    EXPECT_EQ(rows(QString("select nome from clientes where cod_cliente=%1").arg(bruno)), QStringList({"BRUNO SILVA"}));
    // The appended " silva" is stored in capitals, and the list keeps its order.
    EXPECT_EQ(shown(fr->Grid), QStringList({"ANA", "BRUNO SILVA", "CARLA"}));
    // After the alteration, both the grid's current row and the query's current record stay on
    // BRUNO.
    EXPECT_EQ(fr->Grid->currentRow(), 1);
    EXPECT_EQ(DmClientes->Qy_lista.asInt("COD_CLIENTE"), bruno);

    // The single answer accepts the deletion question.
    hook.answers = {true};
    ASSERT_TRUE(activate(FPrincipal)); // back from the form
    fr->Grid->setFocus();
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(texts(hook), QStringList({"Você realmente deseja excluir este cliente?"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"ANA", "CARLA"}));
    EXPECT_EQ(fr->LbTotal->text(), "2");
    // After a deletion the selection moves to the first row, and the query's record moves with it.
    EXPECT_EQ(fr->Grid->currentRow(), 0);
    EXPECT_EQ(DmClientes->Qy_lista.asString("NOME"), "ANA");
}

TEST_F(Clientes, OnlySalesInvoicesPreventDeletion)
{
    const int comNota = insere("COM NOTA");
    const int comPedido = insere("COM PEDIDO");
    // The invoice points at COM NOTA; the order points at COM PEDIDO and has no invoice (cod_nota
    // -1).
    exec(QString("insert into notas (num_nota, cod_empresa, cod_cliente) values (1, 1, %1)").arg(comNota));
    exec(QString("insert into pedidos (num_pedido, cod_empresa, cod_cliente, cod_nota) values (1, 1, %1, -1)")
             .arg(comPedido));
    TFrClientes* fr = frame<TFrClientes>("Clientes");
    ASSERT_TRUE(fr);
    ui::MsgHook hook;

    seleciona(fr, "NOME", "COM NOTA");
    press(nullptr, Qt::Key_Delete);
    // An invoice stops the deletion with this message before any question is asked.
    EXPECT_EQ(texts(hook), QStringList({"Não é possível excluir o cliente selecionado, pois há notas fiscais "
                                        "associadas ao mesmo."}));
    EXPECT_EQ(number(QString("select count(*) from clientes where cod_cliente=%1").arg(comNota)), 1);

    seleciona(fr, "NOME", "COM PEDIDO");
    hook.shown.clear();
    // Answers are consumed in order: the first click is declined and keeps the row, and the second
    // is accepted and deletes it.
    hook.answers = {false, true};
    fr->BtExcluir->click();
    EXPECT_EQ(number(QString("select count(*) from clientes where cod_cliente=%1").arg(comPedido)), 1);
    fr->BtExcluir->click();
    EXPECT_EQ(texts(hook), QStringList(2, "Você realmente deseja excluir este cliente?"));
    EXPECT_EQ(number(QString("select count(*) from clientes where cod_cliente=%1").arg(comPedido)), 0);
    EXPECT_EQ(shown(fr->Grid), QStringList({"COM NOTA"}));
}

TEST_F(Clientes, DatabaseErrorKeepsTheFormOpenWithItsData)
{
    const int zeta = insere("ZETA");
    // Another user's open transaction holds the row.
    fb::Transaction other(DmConexao->Db, "other");
    // The other transaction's uncommitted update of the same row makes the form's update fail
    // while that transaction stays open.
    fb::Query lock(other, "lock", QString("update clientes set obs='x' where cod_cliente=%1").arg(zeta));
    lock.execute();

    ui::MsgHook hook;
    ASSERT_TRUE(abreAlteracao(zeta));
    press(nullptr, Qt::Key_End);
    type(nullptr, " NOVO");
    form->BtConfirmar->click();
    // Exactly one message is shown, of kind Error, with some text.
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_FALSE(hook.shown[0].text.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->gravou);
    EXPECT_EQ(form->EdNome->text(), "ZETA NOVO");
    EXPECT_FALSE(DmConexao->Trans_Update.inTransaction()) << "nothing left pending";

    // Rolling back releases the row, so the same confirm now writes and closes the form.
    other.rollback();
    form->BtConfirmar->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows(QString("select nome from clientes where cod_cliente=%1").arg(zeta)), QStringList({"ZETA NOVO"}));
}

// Thousands of customers: "Total:" is counted by the server, the list is read a page at
// a time, and a refresh goes back to the selected customer without reading on.
TEST_F(Clientes, ALongListIsCountedNotRead)
{
    // The recursive d yields 0 to 59, and the cross join with a.i < 50 gives 3000 names. For
    // example, a=0,b=0 gives "MUITOS 00001" and a=49,b=59 gives 49*60+59+1 = "MUITOS 03000".
    exec("insert into clientes (nome) with recursive d(i) as (select 0 from rdb$database union all"
         " select i + 1 from d where i < 59) select 'MUITOS ' || lpad(cast(a.i * 60 + b.i + 1 as integer), 5, '0')"
         " from d a cross join d b where a.i < 50");
    TFrClientes* fr = frame<TFrClientes>("Clientes");
    ASSERT_TRUE(fr);
    fb::Query& lista = DmClientes->Qy_lista;
    const int total = rows("select count(*) from clientes").value(0).toInt();
    EXPECT_EQ(fr->LbTotal->text(), QString::number(total));
    EXPECT_FALSE(lista.allFetched());

    // locate reads forward until MUITOS 01500; lidas is the number of rows fetched by then.
    ASSERT_TRUE(lista.locate("NOME", "MUITOS 01500"));
    const int lidas = lista.fetchedCount();
    fr->atualiza_lista();
    EXPECT_EQ(lista.asString("NOME"), "MUITOS 01500");
    // The refresh must find the same customer again while reading at most one more batch.
    EXPECT_LE(lista.fetchedCount(), lidas + ui::QueryModel::FetchBatch);
    EXPECT_FALSE(lista.allFetched());

    // Matches MUITOS 02990 to 02999, ten names.
    fr->EdNome->setText("MUITOS 0299");
    fr->atualiza_lista();
    EXPECT_EQ(fr->LbTotal->text(), "10");
    fr->EdNome->clear();
    // Removes the 3000 rows and refreshes, so the list no longer holds them.
    exec("delete from clientes where nome starting with 'MUITOS '");
    fr->atualiza_lista();
}

// "Total:" is counted apart: the list and its chosen row show at once, the number when its
// count arrives, and a search made meanwhile shows its own number, not the one before.
TEST_F(Clientes, TheTotalArrivesAfterTheListAndBelongsToTheLastSearch)
{
    exec("insert into clientes (nome) with recursive d(i) as (select 0 from rdb$database union all"
         " select i + 1 from d where i < 59) select 'MUITOS ' || lpad(cast(a.i * 60 + b.i + 1 as integer), 5, '0')"
         " from d a cross join d b where a.i < 50");
    // With naHora off, the total is left empty right after a refresh, as checked below. The guard
    // turns it back on and deletes the rows even when an assertion returns early.
    fb::Contagem::naHora = false;
    const auto volta = qScopeGuard([this] {
        fb::Contagem::naHora = true;
        exec("delete from clientes where nome starting with 'MUITOS '");
    });
    TFrClientes* fr = frame<TFrClientes>("Clientes");
    ASSERT_TRUE(fr);
    // Processes events in 20 ms slices for up to 20 s until the label has text, then returns
    // whatever the label holds.
    const auto espera = [&] {
        const QDeadlineTimer prazo(20000);
        while (fr->LbTotal->text().isEmpty() && !prazo.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return fr->LbTotal->text();
    };
    EXPECT_EQ(espera(), QString::number(rows("select count(*) from clientes").value(0).toInt()));

    // This search matches 1000 names (01000 to 01999), a count that must never reach the label
    // because a newer search follows at once.
    fr->EdNome->setText("MUITOS 01");
    fr->atualiza_lista();
    EXPECT_TRUE(fr->LbTotal->text().isEmpty()) << "the list did not wait for its count";
    fr->EdNome->setText("MUITOS 0299");
    fr->atualiza_lista();
    EXPECT_TRUE(fr->LbTotal->text().isEmpty());
    EXPECT_EQ(DmClientes->Qy_lista.asString("NOME"), "MUITOS 02990") << "the first row, at once";
    EXPECT_EQ(espera(), "10");
    const QDeadlineTimer depois(1000); // the first search's count, had it been told, came by now
    while (!depois.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The first search's 1000 must not have overwritten the later search's 10.
    EXPECT_EQ(fr->LbTotal->text(), "10");
    fr->EdNome->clear();
}
