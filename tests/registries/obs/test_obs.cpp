// Observation texts: a memo where Enter breaks the line, stored as a text blob; names
// may repeat; deletion asks and checks nothing else.
#include "diversos/Diversos.h"

#include "registries/obs/Dm_Obs.h"
#include "registries/obs/F_Cad_Obs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// Two insertions, one alteration and two deletion attempts run against the same observation table,
// so each step builds on the rows the previous one left.
TEST_F(Diversos, ObservationTextKeepsItsLinesAndMayRepeatAName)
{
    TFrRegistro* fr = frame("Observações");
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->GrLista->title(), " Lista de Observações ");
    EXPECT_EQ(fr->Btinserir->toolTip(), "Inserir Observação");
    EXPECT_EQ(fr->BtAlterar->toolTip(), "Alterar Observação");
    EXPECT_EQ(fr->BtExcluir->toolTip(), "Excluir Observação");
    ui::MsgHook hook;

    QStringList focos;
    // The handler runs once the modal form opened by the click below appears; each pass of its
    // loop inserts one observation without closing the form.
    WhenModal insere([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        auto* form = static_cast<TFCad_Obs*>(w);
        EXPECT_EQ(w->windowTitle(), "Cadastro de Observações");
        EXPECT_EQ(form->GrDados->title(), " Dados da Observação ");
        QStringList labels;
        for (QLabel* l : form->GrDados->findChildren<QLabel*>())
            labels << l->text();
        EXPECT_EQ(labels, QStringList({"Nome:", "Obs.:"}));
        // Per pass the focus trail is EdObs (Enter leaves the name), EdObs (Enter in the memo adds
        // a line), BtConfirmar (Tab), EdNome (confirming clears the form and returns to the name).
        for (int i = 0; i < 2; ++i) {
            type(nullptr, "prazo");
            press(nullptr, Qt::Key_Return);
            focos << focusName();
            // Pass 0 writes "Entrega em 10 dias", pass 1 "Entrega em 20 dias".
            type(nullptr, QString("Entrega em %1 dias").arg(10 * (i + 1)));
            press(nullptr, Qt::Key_Return); // a new line, not the next field
            type(nullptr, "Frete por conta do cliente");
            focos << focusName();
            press(nullptr, Qt::Key_Tab);
            focos << focusName();
            press(nullptr, Qt::Key_Return);
            focos << focusName();
        }
        // Escape closes the form only after both insertions are stored.
        press(nullptr, Qt::Key_Escape);
    });
    fr->Btinserir->click();
    EXPECT_EQ(focos,
              QStringList({"EdObs", "EdObs", "BtConfirmar", "EdNome", "EdObs", "EdObs", "BtConfirmar", "EdNome"}));
    EXPECT_EQ(texts(hook), QStringList(2, "Observação cadastrada com sucesso."));
    // The lower-case "prazo" is stored as "PRAZO" both times, so a repeated name is accepted.
    EXPECT_EQ(rows("select nome, obs from obs order by cod"),
              QStringList({"PRAZO|Entrega em 10 dias\nFrete por conta do cliente",
                           "PRAZO|Entrega em 20 dias\nFrete por conta do cliente"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"PRAZO", "PRAZO"}));
    EXPECT_EQ(DmObs->Qy_obs.recordCount(), 2) << "closing reopened the lookup list";

    // Alteration opens on the current row's name and text and writes that row only.
    const int segundo = number("select max(cod) from obs");
    ASSERT_TRUE(activate(FPrincipal)); // back from the form
    // Moving the list query and then syncing the grid makes that row current, so the Enter below
    // opens it for alteration.
    ASSERT_TRUE(DmObs->Qy_lista.locate("COD", segundo));
    fr->Grid->syncFromQuery();
    fr->Grid->setFocus();
    hook.shown.clear();
    QString nomeAberto, textoAberto;
    WhenModal altera([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        auto* form = static_cast<TFCad_Obs*>(w);
        nomeAberto = form->EdNome->text();
        textoAberto = form->EdObs->toPlainText();
        // Focus opens in the name, so the text is appended there and stored in upper case.
        press(nullptr, Qt::Key_End);
        type(nullptr, " longo");
        atalho(w, Qt::Key_A);
    });
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(nomeAberto, "PRAZO");
    EXPECT_EQ(textoAberto, "Entrega em 20 dias\nFrete por conta do cliente");
    EXPECT_TRUE(hook.shown.isEmpty());
    EXPECT_EQ(rows("select nome from obs order by cod"), QStringList({"PRAZO", "PRAZO LONGO"}));

    // Deletion only asks.
    hook.answers = {false, true};
    ASSERT_TRUE(activate(FPrincipal));
    // This selects the unaltered "PRAZO" row, so only "PRAZO LONGO" survives.
    seleciona(fr, "NOME", "PRAZO");
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(number("select count(*) from obs"), 2);
    fr->BtExcluir->click();
    EXPECT_EQ(texts(hook), QStringList(2, "Você realmente deseja excluir esta observação?"));
    EXPECT_EQ(rows("select nome from obs"), QStringList({"PRAZO LONGO"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"PRAZO LONGO"}));
}
