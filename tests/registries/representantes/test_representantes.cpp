// Representatives: their list and form, the deletion refused while a customer names
// one, and the customer form inserting and altering its representative on the spot.
#include "diversos/Diversos.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/NumberEdit.h"
#include "registries/clientes/F_Cad_Clientes.h"
#include "registries/representantes/Dm_Representantes.h"
#include "registries/representantes/F_Cad_Representantes.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Tests the representatives registry: the list's columns and commission format, insertion from the
// keyboard, deletion refused while a customer names the representative and allowed afterwards, and
// the customer form inserting or altering its representative. Modal forms are driven inside
// WhenModal callbacks, which are set before the click or key that opens them. MsgHook collects the
// messages and supplies the answers to questions. codRepresentante finds a key by exact name,
// returning -1 when no row matches, and serves as the test's check that a representative exists.
int codRepresentante(const QString& nome)
{
    fb::Query q(DmConexao->Transaction, "cod", "select cod_representante from representantes where nome=:nome");
    q.setText("nome", nome);
    q.open();
    return q.isEmpty() ? -1 : q.asInt("COD_REPRESENTANTE");
}

} // namespace

TEST_F(Diversos, RepresentativesListShowsTheCommissionAsTypedWithAPercentSign)
{
    exec("insert into representantes (nome, comissao) values ('ANA', 5.5)");
    exec("insert into representantes (nome, comissao) values ('BRUNO', 1234.5)");
    // The row with key -10 is never listed, so LbTotal says 2. The lookup query does count it,
    // giving 4 once CARLA is added.
    exec("insert into representantes (cod_representante, nome, comissao) values (-10, 'RESERVADO', 0)");
    TFrRegistro* fr = frame("Representantes");
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->GrLista->title(), " Lista de Representantes ");
    EXPECT_EQ(fr->Btinserir->toolTip(), "Inserir Representante");
    EXPECT_EQ(fr->BtAlterar->toolTip(), "Alterar Representante");
    EXPECT_EQ(fr->BtExcluir->toolTip(), "Excluir Representante");
    QAbstractItemModel* m = fr->Grid->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Comissão");
    EXPECT_EQ(shown(fr->Grid), QStringList({"ANA", "BRUNO"}));
    // The commission is shown with a decimal comma, dot thousands and a percent sign: 5.5 becomes
    // "5,50%" and 1234.5 becomes "1.234,50%".
    EXPECT_EQ(m->index(0, 1).data().toString(), "5,50%");
    EXPECT_EQ(m->index(1, 1).data().toString(), "1.234,50%");
    EXPECT_EQ(fr->LbTotal->text(), "2");

    // A new one from the keyboard: name, Enter, commission, Enter on to the button.
    ui::MsgHook hook;
    // The callback runs while the form is modal; an assertion failing inside it only leaves the
    // callback.
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        auto* form = static_cast<TFCad_Representantes*>(w);
        EXPECT_EQ(w->windowTitle(), "Cadastro de Representantes");
        EXPECT_EQ(form->GrDados->title(), " Dados do Representante ");
        QStringList labels;
        for (QLabel* l : form->GrDados->findChildren<QLabel*>())
            labels << l->text();
        EXPECT_EQ(labels, QStringList({"Nome:", "Comissão (%):"}));
        EXPECT_EQ(form->BtVoltar->text(), "&Voltar");
        // Typed in lowercase, the name is stored as CARLA, and "7,25" with a decimal comma is
        // stored as 7.25.
        type(nullptr, "carla");
        press(nullptr, Qt::Key_Return);
        EXPECT_EQ(focusName(), "EdComissao");
        type(nullptr, "7,25");
        press(nullptr, Qt::Key_Return);
        EXPECT_EQ(focusName(), "BtConfirmar");
        // Enter on Confirmar saves and keeps the form open, back on EdNome for another record;
        // Escape then closes it.
        press(nullptr, Qt::Key_Return);
        EXPECT_EQ(focusName(), "EdNome");
        press(nullptr, Qt::Key_Escape);
    });
    fr->Btinserir->click();
    EXPECT_EQ(texts(hook), QStringList({"Representante cadastrado com sucesso."}));
    // The reserved row is filtered out, so only the three typed names are compared.
    EXPECT_EQ(rows("select nome, comissao from representantes where cod_representante<>-10 order by nome"),
              QStringList({"ANA|5.5", "BRUNO|1234.5", "CARLA|7.25"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"ANA", "BRUNO", "CARLA"}));
    // Closing the form reopened the representatives' lookup list.
    EXPECT_EQ(DmRepresentantes->Qy_representantes.recordCount(), 4);
}

TEST_F(Diversos, RepresentativeNamedByACustomerIsKeptUntilTheCustomerNamesAnother)
{
    exec("insert into representantes (nome, comissao) values ('ANA', 5)");
    exec("insert into representantes (nome, comissao) values ('BRUNO', 3)");
    // LOJA points to ANA with commission 5.
    exec(QString("insert into clientes (nome, cod_representante, comissao_representante) values ('LOJA', %1, 5)")
             .arg(codRepresentante("ANA")));
    FPrincipal->carrega_querys();
    ui::MsgHook hook;

    TFrRegistro* fr = frame("Representantes");
    ASSERT_TRUE(fr);
    seleciona(fr, "NOME", "ANA");
    // The refusal comes as a message with no question, so the hook needs no answer here.
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(texts(hook), QStringList({"Não é possível excluir o representante selecionado, pois há clientes "
                                        "associados ao mesma."}));
    EXPECT_NE(codRepresentante("ANA"), -1);

    // The clerk moves the customer to BRUNO in its own form.
    TFrRegistro* clientes = frame("Clientes");
    ASSERT_TRUE(clientes);
    seleciona(clientes, "NOME", "LOJA");
    // In the customer form, Enter moves to EdRepresentante, and typing B picks BRUNO. The saved
    // comissao_representante is 3, which is BRUNO's own commission, not the 5 the customer had.
    WhenModal altera([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        press(nullptr, Qt::Key_Return);
        ASSERT_EQ(focusName(), "EdRepresentante");
        type(nullptr, "B");
        atalho(w, Qt::Key_A); // "&Alterar"
    });
    // Enter on the selected customer opens its form, which WhenModal then drives.
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(rows("select cod_representante, comissao_representante from clientes"),
              QStringList({QString("%1|3").arg(codRepresentante("BRUNO"))}));

    hook.shown.clear();
    // The answers feed the two deletion questions in order: No keeps ANA and Yes deletes it.
    hook.answers = {false, true};
    fr = frame("Representantes");
    ASSERT_TRUE(fr);
    seleciona(fr, "NOME", "ANA");
    press(nullptr, Qt::Key_Delete);
    EXPECT_NE(codRepresentante("ANA"), -1) << "answered No";
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(texts(hook), QStringList(2, "Você realmente deseja excluir este representante?"));
    EXPECT_EQ(codRepresentante("ANA"), -1);
    EXPECT_EQ(shown(fr->Grid), QStringList({"BRUNO"}));
    // Only BRUNO is left in the lookup query after the deletion.
    EXPECT_EQ(DmRepresentantes->Qy_representantes.recordCount(), 1) << "the lookups no longer offer it";
}

TEST_F(Diversos, CustomerFormInsertsAndAltersItsRepresentativeOnTheSpot)
{
    exec("insert into representantes (nome, comissao) values ('ANA', 5)");
    FPrincipal->carrega_querys();
    TFCad_Clientes* form = TFCad_Clientes::instancia();
    // abreInsercao opens a new customer, and the text typed next lands in its first field.
    ASSERT_TRUE(abreInsercao(form));
    type(nullptr, "loja nova");
    ui::MsgHook hook;

    // Insertion: the new representative is chosen and its commission copied.
    QString modo;
    // The new representative's key becomes the lookup's choice, and its typed commission is copied
    // to EdComissao_Representante.
    WhenModal insere([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        modo = w->findChild<QPushButton*>("BtConfirmar")->text();
        type(nullptr, "novo rep");
        press(nullptr, Qt::Key_Return);
        type(nullptr, "7,25");
        atalho(w, Qt::Key_I); // "&Inserir" closes it: the customer form asked so
        EXPECT_FALSE(w->isVisible());
    });
    form->BtNovo_Repres->click();
    EXPECT_EQ(modo, "&Inserir");
    EXPECT_EQ(texts(hook), QStringList({"Representante cadastrado com sucesso."}));
    const int novo = codRepresentante("NOVO REP");
    ASSERT_NE(novo, -1);
    EXPECT_EQ(form->EdRepresentante->key(), novo);
    EXPECT_EQ(form->EdRepresentante->displayText(), "NOVO REP");
    EXPECT_DOUBLE_EQ(form->EdComissao_Representante->value(), 7.25);

    // Alteration: the form opens on the chosen one; the lookup then shows the new name.
    QString nomeAberto;
    double comissaoAberta = 0;
    // The alteration form opens filled with the chosen representative. End followed by " sul"
    // appends to the name, and the result is stored in uppercase.
    WhenModal altera([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        auto* rep = static_cast<TFCad_Representantes*>(w);
        modo = rep->BtConfirmar->text();
        nomeAberto = rep->EdNome->text();
        comissaoAberta = rep->EdComissao->value();
        press(nullptr, Qt::Key_End);
        type(nullptr, " sul");
        atalho(w, Qt::Key_A);
    });
    form->BtAltera_Repres->click();
    EXPECT_EQ(modo, "&Alterar");
    EXPECT_EQ(nomeAberto, "NOVO REP");
    EXPECT_DOUBLE_EQ(comissaoAberta, 7.25);
    EXPECT_EQ(form->EdRepresentante->key(), novo);
    EXPECT_EQ(form->EdRepresentante->displayText(), "NOVO REP SUL");
    EXPECT_EQ(rows(QString("select nome from representantes where cod_representante=%1").arg(novo)),
              QStringList({"NOVO REP SUL"}));

    // With no representative chosen there is nothing to alter: no form opens.
    form->EdRepresentante->setKey(-1);
    bool abriu = false;
    QTimer::singleShot(0, form, [&] {
        if (auto* outra = qobject_cast<QDialog*>(QApplication::activeModalWidget()); outra && outra != form) {
            abriu = true;
            outra->reject();
        }
    });
    form->BtAltera_Repres->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(abriu);
    // The key is restored so that the customer is saved with the renamed representative.
    form->EdRepresentante->setKey(novo);

    hook.shown.clear();
    // Saved with the new key and the 7.25 commission copied at insertion, although the later
    // rename left the commission alone.
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList({"Cliente cadastrado com sucesso."}));
    EXPECT_EQ(rows("select nome, cod_representante, comissao_representante from clientes"),
              QStringList({QString("LOJA NOVA|%1|7.25").arg(novo)}));
    form->reject();
}
