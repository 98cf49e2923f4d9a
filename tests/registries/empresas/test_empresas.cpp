// The firm's own companies: list frame, edit form, deletion across the documents.
#include "RegistryTest.h"

#include "platform/ui/Msg.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/empresas/F_Cad_Empresas.h"
#include "registries/empresas/Fr_Empresas.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

// Clears the document tables that name a company, the per-company ICMS rows and the companies
// themselves. It then takes the edit form from instancia(), so a test can drive the form directly
// or through the frame.
class Empresas : public RegistryTest
{
protected:
    void SetUp() override
    {
        limpa({"notas", "notas_compras", "pedidos", "pedidos_compras", "icms_ipi_empresa", "empresas"});
        form = TFCad_Empresas::instancia();
    }
    // Closes the form after each test. Without this, a form left open by a failed expectation
    // inside a modal handler would carry into the next test.
    void TearDown() override { rejeita(form); }
    // Returns the new row's key as the largest cod_empresa, so it relies on each insert getting a
    // larger key than any row before it.
    static int insere(const QString& nome)
    {
        exec(QString("insert into empresas (nome) values ('%1')").arg(nome));
        return number("select max(cod_empresa) from empresas");
    }
    // Names held by DmEmpresas->qy_empresas. The tests check that it follows every insertion,
    // alteration and deletion made through the frame.
    static QStringList lookup() { return lista(DmEmpresas->qy_empresas, "NOME"); }

    TFCad_Empresas* form = nullptr;
};

TEST_F(Empresas, IsTheFrameShownWhenNoneIsRemembered)
{
    // The suite's main window started on a folder without Frame.ini.
    EXPECT_EQ(FPrincipal->titulo(), "Empresas");
    TFrEmpresas* fr = frame<TFrEmpresas>("Empresas");
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->GrLista->title(), " Lista de Empresas ");
    EXPECT_EQ(fr->GrPesquisa->title(), " Pesquisa Seletiva ");
    EXPECT_EQ(fr->GrOpcoes->title(), " Opções ");
    EXPECT_EQ(fr->Btinserir->toolTip(), "Inserir Empresa");
    EXPECT_EQ(fr->BtAlterar->toolTip(), "Alterar Empresa");
    EXPECT_EQ(fr->BtExcluir->toolTip(), "Excluir Empresa");
    EXPECT_EQ(fr->EdNome->maxLength(), 50);
}

// One form session inserts twice. After each success the form stays open with the name cleared and
// the focus back in it. Names are stored in capitals, accented letters included, and the same name
// may be stored twice.
TEST_F(Empresas, InsertsInARowSameNamesAllowedAndTheLookupOffersThem)
{
    TFrEmpresas* fr = frame<TFrEmpresas>("Empresas");
    ASSERT_TRUE(fr);
    ui::MsgHook hook;
    QString focusAtMessage;
    hook.onShow = [&] { focusAtMessage = focusName(); };
    QStringList afterEach;
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        EXPECT_EQ(form->windowTitle(), "Cadastro de Empresas");
        EXPECT_EQ(form->GrDados->title(), " Dados da Empresa ");
        EXPECT_EQ(form->BtVoltar->text(), "Voltar");
        EXPECT_EQ(form->BtVoltar->toolTip(), "Voltar");
        // A blank name is refused with the focus in the field.
        type(nullptr, "  ");
        // atalho with Key_I confirms the insertion, as the messages expected below show. The blank
        // name is refused before the two real inserts.
        atalho(w, Qt::Key_I);
        EXPECT_EQ(focusAtMessage, "EdNome");
        for (const char* nome : {"metalúrgica sul", "metalúrgica sul"}) {
            form->EdNome->selectAll();
            type(nullptr, nome);
            atalho(w, Qt::Key_I);
            // Each entry is the name field's text after the confirm, joined to the focused
            // widget's name, so "@EdNome" means the field was cleared and holds the focus.
            afterEach << form->EdNome->text() + "@" + focusName();
        }
        EXPECT_TRUE(w->isVisible());
        form->BtVoltar->click();
    });
    fr->Btinserir->click();

    EXPECT_EQ(texts(hook), QStringList({"Você deve informar o nome da impressa.", "Empresa cadastrada com sucesso.",
                                        "Empresa cadastrada com sucesso."}));
    EXPECT_EQ(afterEach, QStringList({"@EdNome", "@EdNome"}));
    EXPECT_EQ(rows("select nome from empresas"), QStringList({"METALÚRGICA SUL", "METALÚRGICA SUL"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"METALÚRGICA SUL", "METALÚRGICA SUL"}));
    EXPECT_EQ(lookup(), QStringList({"METALÚRGICA SUL", "METALÚRGICA SUL"}));
}

// The typed text has 43 characters. The name field cuts it to its first 30, "EMPRESA DE NOME MUITO
// COMPRIDO", and that is what gets stored.
TEST_F(Empresas, NameTakesNoMoreThanTheColumnHolds)
{
    ui::MsgHook hook;
    // Opened straight in insertion mode, without the frame. After this single insertion the form
    // closes, unlike the session driven from the list.
    form->modo_insercao(true);
    ASSERT_TRUE(activate(form));
    const QString typed = "EMPRESA DE NOME MUITO COMPRIDO QUE NAO CABE";
    type(nullptr, typed);
    EXPECT_EQ(form->EdNome->text(), typed.left(30));
    form->BtConfirmar->click();
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].text, "Empresa cadastrada com sucesso.");
    EXPECT_FALSE(form->isVisible()) << "fecha_apos_inserir closes it";
    EXPECT_EQ(rows("select nome from empresas"), QStringList({typed.left(30)}));
}

// BETA is the grid's second row, index 1. It is renamed GAMA, the same row stays current, and the
// grid and lookup show the new name.
TEST_F(Empresas, AlterationFromTheList)
{
    insere("ALFA");
    const int beta = insere("BETA");
    TFrEmpresas* fr = frame<TFrEmpresas>("Empresas");
    ASSERT_TRUE(fr);
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        EXPECT_EQ(form->BtConfirmar->text(), "&Alterar");
        EXPECT_EQ(form->EdNome->text(), "BETA");
        EXPECT_EQ(focusName(), "EdNome");
        form->EdNome->selectAll();
        type(nullptr, "GAMA");
        atalho(w, Qt::Key_A);
    });
    // A double click on the row: the first press selects it, the second opens it.
    const QPoint row = fr->Grid->visualRect(fr->Grid->model()->index(1, 0)).center();
    QTest::mouseClick(fr->Grid->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(fr->Grid->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(rows(QString("select nome from empresas where cod_empresa=%1").arg(beta)), QStringList({"GAMA"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"ALFA", "GAMA"}));
    EXPECT_EQ(fr->Grid->currentRow(), 1);
    EXPECT_EQ(lookup(), QStringList({"ALFA", "GAMA"}));
}

// Four companies each get one document in a different table and are named after it, for example
// "COM NOTAS"; each is refused deletion even after Yes. LIVRE has no document but two ICMS rows,
// and those go with it.
TEST_F(Empresas, AnyDocumentPreventsDeletionAndTheIcmsRowsGoFirst)
{
    struct Case
    {
        const char* table;
        const char* insert;
    };
    const QList<Case> cases = {
        {"notas", "insert into notas (num_nota, cod_empresa, cod_cliente) values (1, %1, -1)"},
        {"notas_compras", "insert into notas_compras (num_nota, cod_empresa, cod_fornecedor) values (1, %1, -1)"},
        {"pedidos", "insert into pedidos (num_pedido, cod_empresa, cod_cliente, cod_nota) values (1, %1, -1, -1)"},
        {"pedidos_compras",
         "insert into pedidos_compras (num_pedido, cod_empresa, cod_fornecedor, cod_nota) values (1, %1, -1, -1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const int cod = insere(QString("COM %1").arg(c.table).toUpper());
        exec(QString(c.insert).arg(cod));
    }
    const int livre = insere("LIVRE");
    exec(QString("insert into icms_ipi_empresa (cod_empresa, cod_icms, ipi) values (%1, 1, 5)").arg(livre));
    exec(QString("insert into icms_ipi_empresa (cod_empresa, cod_icms, ipi) values (%1, 2, 10)").arg(livre));
    // Reloads the main window's queries so the frame's list and the lookup include the companies
    // inserted straight into the database.
    FPrincipal->carrega_querys();
    TFrEmpresas* fr = frame<TFrEmpresas>("Empresas");
    ASSERT_TRUE(fr);
    ui::MsgHook hook;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        seleciona(fr, "NOME", QString("COM %1").arg(c.table).toUpper());
        hook.shown.clear();
        hook.answers = {true};
        // The Delete key on the frame first asks, and after Yes shows the refusal, so two messages
        // appear. All five companies remain afterwards.
        press(nullptr, Qt::Key_Delete);
        ASSERT_EQ(hook.shown.size(), 2);
        EXPECT_EQ(hook.shown[0].text, "Você realmente deseja excluir esta empresa?");
        EXPECT_EQ(hook.shown[1].text, "Você não pode excluir esta empresa.");
    }
    EXPECT_EQ(number("select count(*) from empresas"), 5);

    seleciona(fr, "NOME", "LIVRE");
    hook.shown.clear();
    // Answering No shows nothing more and deletes nothing.
    hook.answers = {false};
    fr->BtExcluir->click();
    EXPECT_EQ(hook.shown.size(), 1) << "No asks nothing more";
    EXPECT_EQ(number("select count(*) from empresas where nome='LIVRE'"), 1);

    hook.answers = {true};
    fr->BtExcluir->click();
    EXPECT_EQ(number("select count(*) from empresas where nome='LIVRE'"), 0);
    EXPECT_EQ(number(QString("select count(*) from icms_ipi_empresa where cod_empresa=%1").arg(livre)), 0);
    EXPECT_FALSE(shown(fr->Grid).contains("LIVRE"));
    EXPECT_FALSE(lookup().contains("LIVRE"));
    // Four companies remain after the deletion, and the selection falls on the first row.
    EXPECT_EQ(fr->LbTotal->text(), "4");
    EXPECT_EQ(fr->Grid->currentRow(), 0);
}

// The company and its ICMS rows go in one unit of work: when the company cannot be
// deleted, its rows stay.
TEST_F(Empresas, AFailedDeletionKeepsTheCompanysIcmsRows)
{
    // Two ways a deletion can fail after the question: the company is already gone, or its row is
    // locked by an update pending in another transaction on the same connection.
    struct Case
    {
        const char* nome;
        std::function<void(int cod)> antes; // what another user does meanwhile
    };
    // These live outside the lambda so the lock lasts until the deletion is tried. They are reset
    // after the case that creates them.
    std::unique_ptr<fb::Transaction> outro;
    std::unique_ptr<fb::Query> trava;
    const QList<Case> cases = {
        {"deleted meanwhile", [](int cod) { exec(QString("delete from empresas where cod_empresa=%1").arg(cod)); }},
        {"held by another transaction",
         [&](int cod) {
             outro = std::make_unique<fb::Transaction>(DmConexao->Db, "outro");
             trava = std::make_unique<fb::Query>(
                 *outro, "trava", QString("update empresas set nome='OUTRA' where cod_empresa=%1").arg(cod));
             trava->execute();
         }},
    };
    TFrEmpresas* fr = frame<TFrEmpresas>("Empresas");
    ASSERT_TRUE(fr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        const int cod = insere("ALVO");
        exec(QString("insert into icms_ipi_empresa (cod_empresa, cod_icms, ipi) values (%1, 1, 5)").arg(cod));
        exec(QString("insert into icms_ipi_empresa (cod_empresa, cod_icms, ipi) values (%1, 2, 10)").arg(cod));
        fr->atualiza_lista();
        seleciona(fr, "NOME", "ALVO");
        // This runs after the list was read, so the frame still shows ALVO and lets it be
        // selected.
        c.antes(cod);

        ui::MsgHook hook;
        hook.answers = {true};
        fr->BtExcluir->click();
        ASSERT_EQ(hook.shown.size(), 2);
        EXPECT_EQ(hook.shown[0].text, "Você realmente deseja excluir esta empresa?");
        EXPECT_EQ(hook.shown[1].kind, ui::MsgHook::Shown::Error);
        EXPECT_FALSE(hook.shown[1].text.isEmpty());
        // After the failure no update transaction may be left open and both ICMS rows must still
        // exist. That shows the ICMS deletion was undone together with the failed company
        // deletion.
        EXPECT_FALSE(DmConexao->Trans_Update.inTransaction()) << "nothing left pending";
        EXPECT_EQ(number(QString("select count(*) from icms_ipi_empresa where cod_empresa=%1").arg(cod)), 2);

        // The query is released before the transaction it was created on. The rollback drops the
        // pending update, so the cleanup below can delete ALVO.
        if (outro) {
            trava.reset();
            outro->rollback();
            outro.reset();
        }
        // Removes what remains of ALVO so that in the next case it is the only row by that name
        // for seleciona to find.
        exec(QString("delete from icms_ipi_empresa where cod_empresa=%1").arg(cod));
        exec(QString("delete from empresas where cod_empresa=%1").arg(cod));
    }
}
