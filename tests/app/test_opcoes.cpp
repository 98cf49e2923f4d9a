// The price options window and the first-run set-up of a database without companies.
#include "app/F_Cad_Empresas2.h"
#include "app/F_Opcoes.h"
#include "app/F_Principal.h"
#include "core/QStringPrinter.h"
#include "db/Dm_Conexao.h"
#include "platform/ui/Msg.h"
#include "registries/empresas/Dm_Empresas.h"
#include "support/AppFixture.h"
#include "support/Keys.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::activate;
using testsupport::focusName;
using testsupport::press;
using testsupport::type;
using testsupport::WhenModal;

using testsupport::AppFixture;
using testsupport::messages;

TEST(Opcoes, WrittenOnlyOnYesAndReadByTheMainWindow)
{
    AppFixture fx("opcoes");
    // Starting from S|N makes both cases visible: the sale option changes from S to N while the
    // purchase option stays N.
    fx.exec("update opcoes set com_ipi='S', com_ipi_compra='N'");
    TFPrincipal* w = fx.startMainWindow();
    QAction* menu = w->findChild<QAction*>("Opcoes1");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    // The hook records each message text in order and replies to each question with the next entry
    // of answers; the test resets it before every click that asks.
    ui::MsgHook hook;

    struct Seen
    {
        bool venda, compra;
        QString focus;
    };
    std::vector<Seen> seen;
    // Unchecks the sale box, answers No (the window stays), then Yes.
    WhenModal modal([&](QWidget* m) {
        auto* f = qobject_cast<TFOpcoes*>(m);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(activate(f));
        EXPECT_EQ(f->windowTitle(), "Opções");
        EXPECT_EQ(f->Btconfirmar->text(), "&Alterar");
        EXPECT_EQ(f->BtVoltar->text(), "&Voltar");
        EXPECT_EQ(f->CkIpi->text(), "Já consta o valor do IPI nos preços de venda dos produtos.");
        EXPECT_EQ(f->CkIPI2->text(), "Já consta o valor do IPI nos preços de compra dos produtos.");
        // This snapshot is taken before anything is touched, so seen[0] must mirror the stored S|N
        // and show the focus starting on CkIpi.
        seen.push_back({f->CkIpi->isChecked(), f->CkIPI2->isChecked(), focusName()});
        press(nullptr, Qt::Key_Space); // the focus is on CkIpi
        hook.answers = {false};
        f->Btconfirmar->click();
        EXPECT_TRUE(f->isVisible());
        // After No, the row is still S|N: the window writes nothing until the question is answered
        // Yes.
        EXPECT_EQ(AppFixture::rows("select com_ipi, com_ipi_compra from opcoes"), QStringList({"S|N"}));
        hook.answers = {true};
        f->Btconfirmar->click();
    });
    menu->trigger();
    EXPECT_EQ(messages(hook),
              QStringList({"Você realmente deseja alterar esta opção?", "Você realmente deseja alterar esta opção?",
                           "Opção alterada com sucesso."}));
    EXPECT_EQ(AppFixture::rows("select com_ipi, com_ipi_compra from opcoes"), QStringList({"N|N"}));
    // The cached price options already hold N right after the Yes, with no reload; re-reading
    // through carrega_querys must keep them N.
    EXPECT_FALSE(DmConexao->opcoes_preco.atuais().venda);
    EXPECT_FALSE(DmConexao->opcoes_preco.atuais().compra);
    w->carrega_querys();
    EXPECT_FALSE(DmConexao->opcoes_preco.atuais().venda);

    // Reopened, it shows what was stored; "&Voltar" leaves it as it is.
    WhenModal modal2([&](QWidget* m) {
        auto* f = qobject_cast<TFOpcoes*>(m);
        ASSERT_TRUE(activate(f));
        seen.push_back({f->CkIpi->isChecked(), f->CkIPI2->isChecked(), focusName()});
        // Checking the purchase box and then leaving with Voltar must not store it: the row
        // checked at the end stays N|N.
        f->CkIPI2->setChecked(true);
        f->BtVoltar->click();
    });
    menu->trigger();
    // Each opening adds one snapshot, so two openings give exactly two.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].venda);
    EXPECT_FALSE(seen[0].compra);
    EXPECT_EQ(seen[0].focus, "CkIpi");
    EXPECT_FALSE(seen[1].venda);
    EXPECT_FALSE(seen[1].compra);
    EXPECT_EQ(AppFixture::rows("select com_ipi, com_ipi_compra from opcoes"), QStringList({"N|N"}));
}

// Each test gets its own fixture, with both options stored as N, so an S|S after confirming can
// only come from what the set-up window stored.
class PrimeiraExecucao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fx = std::make_unique<AppFixture>("primeira", true);
        fx->exec("update opcoes set com_ipi='N', com_ipi_compra='N'");
    }
    std::unique_ptr<AppFixture> fx;
};

TEST_F(PrimeiraExecucao, ConfirmingCreatesTheCompanyAndStoresTheOptions)
{
    ui::MsgHook hook;
    QStringList focusAtMessages;
    // onShow notes where the focus is when each message appears; the first message, for the empty
    // name, must come with the focus on EdNome.
    hook.onShow = [&] { focusAtMessages << focusName(); };
    struct Look
    {
        bool venda, compra;
        QString page, focus;
    };
    std::vector<Look> looks;
    QString frameAtSetUp = "not looked";
    // The set-up window opens during startMainWindow(), so all of this runs before that call
    // returns.
    WhenModal modal([&](QWidget* m) {
        auto* f = qobject_cast<TFCad_Empresas2*>(m);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(activate(f));
        // An empty title here means the main window shows no frame until the set-up is finished.
        frameAtSetUp = FPrincipal->titulo();
        EXPECT_EQ(f->windowTitle(), "Cadastro Inicial");
        EXPECT_EQ(f->BitBtn1->text(), "Próximo");
        EXPECT_EQ(f->btCancelar->text(), "&Voltar");
        EXPECT_EQ(f->btCancelar->toolTip(), "Cancelar Operação");
        EXPECT_EQ(f->BtConfirmar->text(), "&Confirmar");
        EXPECT_EQ(f->BtConfirmar->toolTip(), "Confirmar Dados Informados");
        looks.push_back(
            {f->CkIpi->isChecked(), f->CkIPI2->isChecked(), f->Paginas->currentWidget()->objectName(), focusName()});
        // "Próximo" with an empty name goes on; confirming brings page 1 back.
        f->BitBtn1->click();
        EXPECT_EQ(f->Paginas->currentWidget(), f->Pagina2);
        f->BtConfirmar->click();
        looks.push_back(
            {f->CkIpi->isChecked(), f->CkIPI2->isChecked(), f->Paginas->currentWidget()->objectName(), focusName()});
        type(nullptr, "minha indústria");
        f->BitBtn1->click();
        f->btCancelar->click(); // back to page 1 and forth again
        EXPECT_EQ(f->Paginas->currentWidget(), f->Pagina1);
        f->BitBtn1->click();
        f->BtConfirmar->click();
    });
    TFPrincipal* w = fx->startMainWindow();

    EXPECT_EQ(frameAtSetUp, "") << "no frame is shown before the set-up";
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_TRUE(looks[0].venda && looks[0].compra);
    EXPECT_EQ(looks[0].page, "Pagina1");
    EXPECT_EQ(looks[0].focus, "EdNome");
    EXPECT_EQ(looks[1].page, "Pagina1");
    EXPECT_EQ(looks[1].focus, "EdNome");
    EXPECT_EQ(messages(hook),
              QStringList({"Você deve informar o nome da empresa.", "Configuração inicial cadastrada com sucesso."}));
    EXPECT_EQ(focusAtMessages.value(0), "EdNome");
    // The name was typed in lower case and is stored in upper case.
    EXPECT_EQ(AppFixture::rows("select nome from empresas"), QStringList({"MINHA INDÚSTRIA"}));
    EXPECT_EQ(AppFixture::rows("select com_ipi, com_ipi_compra from opcoes"), QStringList({"S|S"}));
    EXPECT_TRUE(DmConexao->opcoes_preco.atuais().venda);
    EXPECT_TRUE(DmConexao->opcoes_preco.atuais().compra);
    EXPECT_EQ(w->titulo(), "Empresas");
    // The company lookup now returns the new company, so it was reopened after the insert.
    EXPECT_EQ(DmEmpresas->qy_empresas.recordCount(), 1) << "the company lookup was reopened";
}

TEST_F(PrimeiraExecucao, LeavingWithoutACompanyEndsTheProgram)
{
    ui::MsgHook hook;
    std::unique_ptr<QSignalSpy> ends;
    bool stillOpenAfterNo = false;
    WhenModal modal([&](QWidget* m) {
        // The spy is made inside the callback, once FPrincipal exists. If the modal never opens,
        // ends stays null, which the ASSERT_TRUE below catches.
        ends = std::make_unique<QSignalSpy>(FPrincipal, &TFPrincipal::encerrar);
        ASSERT_TRUE(activate(m));
        type(nullptr, "quase");
        // Escape and the close box both ask the same question; the first is answered No and the
        // second Yes, so the message appears twice.
        hook.answers = {false, true};
        press(nullptr, Qt::Key_Escape); // No: the window stays
        stillOpenAfterNo = m->isVisible();
        m->close(); // the close box; Yes ends the program
    });
    TFPrincipal* w = fx->startMainWindow();
    EXPECT_TRUE(stillOpenAfterNo);
    EXPECT_EQ(messages(hook), QStringList(2, "Você realmente deseja sair do sistema?"));
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends->count(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->titulo(), "") << "no frame was shown";
    EXPECT_TRUE(AppFixture::rows("select nome from empresas").isEmpty());
    // Leaving without a company stores no company and keeps the options at N|N, as they were.
    EXPECT_EQ(AppFixture::rows("select com_ipi, com_ipi_compra from opcoes"), QStringList({"N|N"}));
}
