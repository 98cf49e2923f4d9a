// Species through the generic name registry: the frame opened on "especies", the form
// whose Enter confirms, and the main window's species list that documents copy.
#include "diversos/Diversos.h"

#include "registries/geral/Dm_Geral.h"
#include "registries/geral/F_Cad_Geral.h"
#include "registries/geral/Fr_Geral.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Item texts of the main window's species combo box, in order. They are compared with what the
// registry wrote.
QStringList especiesDaJanela()
{
    QStringList out;
    for (int i = 0; i < FPrincipal->EdEspecies->count(); ++i)
        out << FPrincipal->EdEspecies->itemText(i);
    return out;
}

} // namespace

TEST_F(Diversos, SpeciesFrameAlwaysOpensOnTheWholeList)
{
    exec("insert into especies (nome) values ('CAIXA')");
    exec("insert into especies (nome) values ('FARDO')");
    // The generic registry keeps its reserved row at -20; -10 is an ordinary row here.
    exec("insert into especies (cod, nome) values (-20, 'RESERVADA')");
    exec("insert into especies (cod, nome) values (-10, 'BARRICA')");
    auto* fr = frame<TFrGeral>("Espécies");
    ASSERT_TRUE(fr);
    EXPECT_EQ(FPrincipal->titulo(), "Espécies");
    EXPECT_EQ(fr->GrLista->title(), " Lista de Espécies ");
    EXPECT_EQ(fr->Btinserir->toolTip(), "Inserir");
    EXPECT_EQ(fr->BtAlterar->toolTip(), "Alterar");
    EXPECT_EQ(fr->BtExcluir->toolTip(), "Excluir");
    // RESERVADA at -20 is left out of the list. BARRICA at -10 is shown and sorts first by name,
    // so the total is 3.
    EXPECT_EQ(shown(fr->Grid), QStringList({"BARRICA", "CAIXA", "FARDO"}));
    EXPECT_EQ(fr->LbTotal->text(), "3");

    fr->EdNome->setFocus();
    // The search keeps names containing "CA" anywhere, not only at the start: BARRICA is kept and
    // FARDO is dropped.
    type(nullptr, "ca");
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(shown(fr->Grid), QStringList({"BARRICA", "CAIXA"}));

    // Away and back: the search is gone.
    ASSERT_TRUE(frame("Empresas"));
    // Going to another frame and back returns the same frame object, reset to the whole list with
    // the search field emptied.
    EXPECT_EQ(frame<TFrGeral>("Espécies"), fr);
    EXPECT_EQ(fr->EdNome->text(), "");
    EXPECT_EQ(shown(fr->Grid), QStringList({"BARRICA", "CAIXA", "FARDO"}));
}

TEST_F(Diversos, SpeciesFormConfirmsWithEnterAndTheMainWindowListFollows)
{
    exec("insert into especies (nome) values ('FARDO')");
    // Fills the main window's species list before the form opens, so the first check already sees
    // FARDO there.
    FPrincipal->carrega_especies();
    auto* fr = frame<TFrGeral>("Espécies");
    ASSERT_TRUE(fr);
    ui::MsgHook hook;

    // Two in a row, each confirmed by Enter in the name; the list of the main window
    // holds each at once.
    QStringList especiesAposConfirmar;
    WhenModal insere([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        auto* form = static_cast<TFCad_Geral*>(w);
        EXPECT_EQ(w->windowTitle(), "Cadastro de Espécies");
        EXPECT_EQ(form->Btconfirma->text(), "&Inserir");
        EXPECT_EQ(form->BtVoltar->text(), "&Voltar");
        EXPECT_EQ(focusName(), "EdNome");
        // Each Enter in the name confirms an insertion; the form clears the name and stays open.
        // The main window's list already holds the new name in capitals, in sorted order.
        for (const QString& nome : {QString("caixa"), QString("saco")}) {
            type(nullptr, nome);
            press(nullptr, Qt::Key_Return);
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(form->EdNome->text(), "");
            EXPECT_EQ(focusName(), "EdNome");
            especiesAposConfirmar << especiesDaJanela().join(",");
        }
        // Tab goes on to the buttons; Escape leaves without writing.
        type(nullptr, "nada");
        press(nullptr, Qt::Key_Tab);
        EXPECT_EQ(focusName(), "Btconfirma");
        press(nullptr, Qt::Key_Tab);
        EXPECT_EQ(focusName(), "BtVoltar");
        press(nullptr, Qt::Key_Escape);
    });
    fr->Btinserir->click();
    EXPECT_EQ(texts(hook), QStringList(2, "Registro cadastrado com sucesso."));
    EXPECT_EQ(especiesAposConfirmar, QStringList({"CAIXA,FARDO", "CAIXA,FARDO,SACO"}));
    EXPECT_EQ(rows("select nome from especies order by nome"), QStringList({"CAIXA", "FARDO", "SACO"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"CAIXA", "FARDO", "SACO"}));
    EXPECT_EQ(DmGeral->Qy_especies.recordCount(), 3) << "closing reopened the lookup list";

    // An alteration, confirmed by Enter, closes and is in the list at once too.
    seleciona(fr, "NOME", "SACO");
    hook.shown.clear();
    QString nomeAberto;
    WhenModal altera([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        auto* form = static_cast<TFCad_Geral*>(w);
        EXPECT_EQ(form->Btconfirma->text(), "&Alterar");
        // Records the name the form opened with, to check after the click returns. End followed by
        // S appends to it, giving SACOS.
        nomeAberto = form->EdNome->text();
        press(nullptr, Qt::Key_End);
        type(nullptr, "S");
        press(nullptr, Qt::Key_Return);
    });
    fr->BtAlterar->click();
    EXPECT_EQ(nomeAberto, "SACO");
    // A successful alteration shows no message at all.
    EXPECT_TRUE(hook.shown.isEmpty());
    EXPECT_EQ(especiesDaJanela(), QStringList({"CAIXA", "FARDO", "SACOS"}));
    EXPECT_EQ(fr->Grid->query()->asString("NOME"), "SACOS") << "the altered row stays selected";

    // A deletion asks, and the main window's list keeps the name until it is shown again.
    hook.answers = {false, true};
    // The main window must be active so that the Delete key reaches the frame's list.
    ASSERT_TRUE(activate(FPrincipal));
    seleciona(fr, "NOME", "CAIXA");
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(number("select count(*) from especies where nome='CAIXA'"), 1) << "answered No";
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(texts(hook), QStringList(2, "Podem haver registros que estejam associados ao registro que você está "
                                          "tentando excluir, você tem certeza que deseja continuar?"));
    EXPECT_EQ(rows("select nome from especies order by nome"), QStringList({"FARDO", "SACOS"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"FARDO", "SACOS"}));
    EXPECT_EQ(especiesDaJanela(), QStringList({"CAIXA", "FARDO", "SACOS"}));
    // Hiding and showing the main window reloads its species list, and only then is CAIXA dropped
    // from it.
    FPrincipal->hide();
    FPrincipal->show();
    EXPECT_EQ(especiesDaJanela(), QStringList({"FARDO", "SACOS"}));
}

TEST_F(Diversos, GenericRegistryRunsOnlyOnAPlainTableName)
{
    auto* fr = frame<TFrGeral>("Espécies");
    ASSERT_TRUE(fr);
    ui::MsgHook hook;
    // A table name that carries more SQL is refused with an error, and that text never reaches the
    // list query.
    fr->inicializa("especies; drop table obs", "Espécies");
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_FALSE(DmGeral->Qy_lista.sqlText().contains("drop")) << DmGeral->Qy_lista.sqlText().toStdString();
    fr->inicializa("especies", "Espécies");
    // A plain name is taken as it is, as the second entry of the list query's SQL lines.
    EXPECT_EQ(DmGeral->Qy_lista.sql().value(1), "especies");
}

TEST_F(Diversos, MainWindowReopensTheSpeciesFrameFromFrameIni)
{
    exec("insert into especies (nome) values ('CAIXA')");
    s_fx->writeFile("Frame.ini", "Espécies\n");
    // Frame.ini names the species frame by its title, so the restarted main window opens it
    // instead of the companies frame it shows when none is remembered.
    s_fx->startMainWindow();
    EXPECT_EQ(FPrincipal->titulo(), "Espécies");
    QWidget* fr = FPrincipal->frame("Espécies");
    ASSERT_NE(fr, nullptr);
    EXPECT_TRUE(fr->isVisible());
    EXPECT_EQ(static_cast<TFrGeral*>(fr)->GrLista->title(), " Lista de Espécies ");
    QStringList pressionados;
    // Collects every checkable tool button that is checked. Only btaux is expected, and it must be
    // hidden.
    for (QToolButton* b : FPrincipal->findChildren<QToolButton*>())
        if (b->isCheckable() && b->isChecked())
            pressionados << b->objectName();
    EXPECT_EQ(pressionados, QStringList({"btaux"})) << "no visible button is pressed";
    EXPECT_FALSE(FPrincipal->findChild<QToolButton*>("btaux")->isVisible());
}
