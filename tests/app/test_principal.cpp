#include "app/F_Principal.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "printing/dm_Impressao.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/fornecedores/Dm_Fornecedores.h"
#include "registries/geral/Dm_Geral.h"
#include "registries/icms/Dm_Icms.h"
#include "registries/naturezas/Dm_Naturezas.h"
#include "registries/obs/Dm_Obs.h"
#include "registries/produtos/Dm_Produtos.h"
#include "registries/representantes/Dm_Representantes.h"
#include "registries/transportadoras/Dm_Transportadoras.h"
#include "support/AppFixture.h"
#include "support/Keys.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::AppFixture;
using testsupport::messages;

class Principal : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_fx = new AppFixture("principal"); }
    static void TearDownTestSuite()
    {
        delete s_fx;
        s_fx = nullptr;
    }
    void TearDown() override { s_fx->closeMainWindow(); }
    static AppFixture* s_fx;
};

AppFixture* Principal::s_fx = nullptr;

TEST_F(Principal, ShowsItsCaptionsMenusAndVersion)
{
    TFPrincipal* w = s_fx->startMainWindow();
    EXPECT_EQ(w->windowTitle(), "Merovix 2009");
    const QStringList buttons = {"btempresas", "BtProdutos", "btfornecedores", "btped_compra", "btnota_compra",
                                 "BtClientes", "BtPedidos",  "BtNotas",        "BtSair"};
    for (const QString& b : buttons)
        EXPECT_NE(w->findChild<QToolButton*>(b), nullptr) << b.toStdString();
    EXPECT_EQ(w->findChild<QToolButton*>("btped_compra")->text(), "Ped. Comp.");
    EXPECT_EQ(w->findChild<QToolButton*>("BtNotas")->toolTip(), "Notas de saídas");
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&Abrir", "&Relatórios", "&Utilitários", "A&juda", "&Sair"}));
    EXPECT_EQ(w->findChild<QAction*>("Sair1")->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_NE(w->findChild<QWidget*>("LbVersao"), nullptr);
}

// Alt+A is both the menu "&Abrir" and the list's "&Alterar": the list's button acts,
// every time; a letter only the menu has still opens its menu.
TEST_F(Principal, AFrameButtonWinsTheLetterItSharesWithTheMenu)
{
    TFPrincipal* w = s_fx->startMainWindow();
    ASSERT_TRUE(w->mostra_frame("Notas de Saída"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* alterar = w->frame("Notas de Saída")->findChild<QPushButton*>("BtAlterar");
    ASSERT_NE(alterar, nullptr);
    ASSERT_EQ(alterar->text(), "&Alterar");
    QSignalSpy clicado(alterar, &QPushButton::clicked);
    auto* abrir = w->findChild<QMenu*>("Abrir1");
    for (int vez = 1; vez <= 2; ++vez) {
        QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(clicado.wait(1000) || clicado.count() == vez) << "press " << vez;
        EXPECT_EQ(clicado.count(), vez);
        EXPECT_FALSE(abrir->isVisible());
    }

    auto* utilitarios = w->findChild<QMenu*>("Utilitarios1");
    QTest::keyClick(w, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return utilitarios->isVisible(); }, 1000));
    utilitarios->close();
}

TEST_F(Principal, ReadsPriceOptionsAndSpeciesAtStart)
{
    s_fx->exec("update opcoes set com_ipi='S', com_ipi_compra='N'");
    s_fx->exec("insert into especies (nome) values ('FARDO')");
    s_fx->exec("insert into especies (nome) values ('CAIXA')");
    TFPrincipal* w = s_fx->startMainWindow();
    EXPECT_TRUE(DmConexao->opcoes_preco.atuais().venda);
    EXPECT_FALSE(DmConexao->opcoes_preco.atuais().compra);
    QStringList especies;
    for (int i = 0; i < w->EdEspecies->count(); ++i)
        especies << w->EdEspecies->itemText(i);
    EXPECT_EQ(especies, QStringList({"CAIXA", "FARDO"}));

    // Without the options row both read as false.
    s_fx->exec("delete from opcoes");
    w->carrega_querys();
    EXPECT_FALSE(DmConexao->opcoes_preco.atuais().venda);
    EXPECT_FALSE(DmConexao->opcoes_preco.atuais().compra);
    s_fx->exec("insert into opcoes (com_ipi, com_ipi_compra) values ('S', 'S')");
}

// Start-up opens every data module's lookup lists, the print models' among them.
TEST_F(Principal, StartOpensEveryLookupList)
{
    const QList<fb::Query*> listas = {
        &DmClientes->Qy_clientes,
        &DmRepresentantes->Qy_representantes,
        &dmfornecedores->qy_fornecedor,
        &DmTransportadoras->Qy_transportadoras,
        &DmGeral->Qy_especies,
        &DmNaturezas->Qy_naturezas,
        &DmNaturezas->Qy_naturezas2,
        &DmObs->Qy_obs,
        &DmProdutos->Qy_produtos,
        &DmProdutos->Qy_produtos2,
        &DmIcms->Qy_icms1,
        &DmIcms->Qy_icms2,
        &DmEmpresas->qy_empresas,
        &DmImpressao->qy_modelos,
    };
    for (fb::Query* q : listas) {
        EXPECT_TRUE(DmConexao->lookups.listas().contains(q)) << q->name().toStdString();
        q->close();
    }
    s_fx->startMainWindow();
    for (fb::Query* q : DmConexao->lookups.listas())
        EXPECT_TRUE(q->isOpen()) << q->name().toStdString();
}

TEST_F(Principal, ExitAsksAndOnlyYesEnds)
{
    TFPrincipal* w = s_fx->startMainWindow();
    QSignalSpy ends(w, &TFPrincipal::encerrar);
    {
        ui::MsgHook hook;
        hook.answers = {false};
        w->findChild<QToolButton*>("BtSair")->click();
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].text, "Você realmente deseja sair do sistema?");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ends.count(), 0);
    }
    {
        ui::MsgHook hook;
        hook.answers = {true};
        w->findChild<QAction*>("Sair1")->trigger();
        EXPECT_EQ(ends.count(), 1);
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(Principal, CloseBoxHidesToTrayAndRestoreBringsItBack)
{
    TFPrincipal* w = s_fx->startMainWindow(true);
    QSignalSpy ends(w, &TFPrincipal::encerrar);
    ui::MsgHook hook;
    w->close();
    EXPECT_TRUE(hook.shown.isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->oculto());
    EXPECT_EQ(ends.count(), 0);
    EXPECT_EQ(s_fx->readFile("Frame.ini").trimmed(), w->titulo().toUtf8());

    w->findChild<QAction*>("Restaurar1")->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->oculto());

    // The tray's "Sair" works only while hidden, and ends without a question.
    w->findChild<QAction*>("Sair2")->trigger();
    EXPECT_EQ(ends.count(), 0);
    w->close();
    w->findChild<QAction*>("Sair2")->trigger();
    EXPECT_EQ(ends.count(), 1);
    EXPECT_TRUE(hook.shown.isEmpty());
}

TEST_F(Principal, WithoutTrayTheCloseBoxAsksInstead)
{
    TFPrincipal* w = s_fx->startMainWindow(false);
    QSignalSpy ends(w, &TFPrincipal::encerrar);
    ui::MsgHook hook;
    hook.answers = {false, true};
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ends.count(), 0);
    w->close();
    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(hook.shown.size(), 2);
}

TEST_F(Principal, GarbagePlacementFileIsIgnored)
{
    s_fx->writeFile("form_principal.ini", QByteArray("\x01\x02garbage=\nleft=abc\nwidth=-5\n\xff\xfe", 30));
    TFPrincipal* w = s_fx->startMainWindow();
    EXPECT_GE(w->width(), 791);
    EXPECT_GE(w->height(), 576);
}

// Frame.ini names the frame to reopen; anything it cannot name opens "Empresas".
TEST_F(Principal, ReopensTheLastFrameOrCompanies)
{
    s_fx->exec("insert into empresas (nome) values ('EMPRESA TESTE')");
    struct Case
    {
        const char* name;
        QByteArray frameIni;
        bool write;
        QString title;
        QString pressed;
    };
    const QList<Case> cases = {
        {"missing file", {}, false, "Empresas", "btempresas"},
        {"customers", "Clientes\n", true, "Clientes", "BtClientes"},
        {"unknown title", "Pedidos Perdidos\n", true, "Empresas", "btempresas"},
        {"wrong case", "clientes\n", true, "Empresas", "btempresas"},
        {"empty file", "", true, "Empresas", "btempresas"},
        {"garbage", QByteArray("\xff\xfe\x00\x01garbage", 12), true, "Empresas", "btempresas"},
    };
    for (const Case& c : cases) {
        QFile::remove(s_fx->file("Frame.ini"));
        if (c.write)
            s_fx->writeFile("Frame.ini", c.frameIni);
        TFPrincipal* w = s_fx->startMainWindow();
        EXPECT_EQ(w->titulo(), c.title) << c.name;
        auto* b = w->findChild<QToolButton*>(c.pressed);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_TRUE(b->isChecked()) << c.name;
        ASSERT_NE(w->frame(c.title), nullptr) << c.name;
        EXPECT_TRUE(w->frame(c.title)->isVisible()) << c.name;
        {
            ui::MsgHook hook; // no tray here: the close box asks, and Yes ends
            w->close();
        }
        s_fx->closeMainWindow();
        // Closing writes the title shown, for the next start.
        EXPECT_EQ(QString::fromUtf8(s_fx->readFile("Frame.ini")).trimmed(), c.title) << c.name;
    }
}

// Titles are exactly the captions: the application name is not appended to them.
TEST_F(Principal, TitleIsExactlyItsCaption)
{
    TFPrincipal* w = s_fx->startMainWindow(true);
    EXPECT_EQ(w->windowTitle(), "Merovix 2009");
    EXPECT_EQ(w->Icon->toolTip(), "Merovix 2009");
    // Qt appends a display name, once one is set, to every title it gives the window
    // system; the application name alone is not appended.
    const QString saved = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("sonda");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "sonda") << "a display name is set";
    QCoreApplication::setApplicationName(saved);
}

// A single border with a system menu and a minimise box: neither resized nor maximised,
// not even by a placement file that says so.
TEST_F(Principal, HasAFixedSizeAndNoMaximiseBox)
{
    s_fx->writeFile("form_principal.ini", "left=20\ntop=10\nwidth=900\nheight=650\nmaximized=1\n");
    TFPrincipal* w = s_fx->startMainWindow();
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->size(), QSize(900, 650));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    w->resize(1200, 900);
    EXPECT_EQ(w->size(), QSize(900, 650));
}

// A database error that reaches a window is told in the error box with the database's
// own text, and the program goes on; a lost link is opened anew by the next action.
TEST(PrincipalErros, DatabaseErrorInAnEventIsToldAndTheProgramGoesOn)
{
    AppFixture fx("erros");
    fx.exec("insert into especies (nome) values ('CAIXA')");
    TFPrincipal* w = fx.startMainWindow(true);
    w->close(); // to the tray
    ASSERT_TRUE(w->oculto());
    // The program's link is killed, as an administrator or a server going down would.
    const QString id = AppFixture::rows("select current_connection from rdb$database").value(0);
    {
        fb::Connection admin;
        admin.setDatabaseName(fx.database());
        const auto cred = db::Credentials::fromEnvironment();
        admin.setCredentials(cred.user, cred.password);
        admin.open();
        fb::Transaction tr(admin, "admin");
        fb::Query kill(tr, "kill", "delete from mon$attachments where mon$attachment_id = :id");
        kill.setInt("id", id.toInt());
        ASSERT_EQ(kill.execute(), 1);
        tr.commit();
    }

    ui::MsgHook hook;
    w->findChild<QAction*>("Restaurar1")->trigger(); // showing rereads the species
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_TRUE(hook.shown[0].text.contains("shutdown", Qt::CaseInsensitive)) << hook.shown[0].text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(DmConexao->Db.isOpen());
    w->carrega_especies();
    EXPECT_TRUE(DmConexao->Db.isOpen());
    EXPECT_EQ(w->EdEspecies->count(), 1);

    // Any handler: the client's text, unchanged, and the next event is served.
    bool served = false;
    QTimer::singleShot(0, [] { throw fb::Error("Texto do cliente: conexão perdida."); });
    QTimer::singleShot(5, [&] { served = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return served; }, 2000));
    EXPECT_EQ(messages(hook).value(1), "Texto do cliente: conexão perdida.");
}

// Leaving the first-run set-up ends the program before any frame is shown: the frame
// remembered from before stays for the next start.
TEST(PrincipalPrimeiraExecucao, LeavingTheSetUpKeepsTheRememberedFrame)
{
    AppFixture fx("frame", true);
    fx.writeFile("Frame.ini", "Clientes\n");
    ui::MsgHook hook;
    hook.answers = {true}; // "Sim": leave
    testsupport::WhenModal modal([](QWidget* m) { m->close(); });
    TFPrincipal* w = fx.startMainWindow();
    EXPECT_EQ(messages(hook), QStringList({"Você realmente deseja sair do sistema?"}));
    EXPECT_FALSE(w->isVisible());
    fx.closeMainWindow();
    EXPECT_EQ(fx.readFile("Frame.ini"), "Clientes\n");
}
