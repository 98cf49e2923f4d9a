/*
 * Builds the observation form: a name line and a free multi-line text, saved through Qy_ins or
 * Qy_up keyed by cod. Only the name is required. Closing the form reopens the obs lookups.
 */
#include "registries/obs/F_Cad_Obs.h"

#include "platform/fb/Fb.h"
#include "platform/ui/TextCase.h"
#include "registries/obs/Dm_Obs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFCad_Obs::TFCad_Obs(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de Observações", " Dados da Observação ", {"BtVoltar", "&Voltar", {}})
{
    setObjectName("FCad_Obs");
    EdNome = new QLineEdit(GrDados);
    EdNome->setObjectName("EdNome");
    ui::setUpper(EdNome, 50);
    EdObs = new QPlainTextEdit(GrDados);
    EdObs->setObjectName("EdObs");
    // Without this, Tab would be typed into the text instead of moving to the next field.
    EdObs->setTabChangesFocus(true); // Enter breaks the line; Tab leaves
    auto* lay = new QFormLayout(GrDados);
    lay->addRow("Nome:", EdNome);
    lay->addRow("Obs.:", EdObs);
    resize(520, 320);
    ordem_tab({EdNome, EdObs});
    gravacao = {&DmObs->Qy_ins, &DmObs->Qy_up, "cod"};
    // NOME and OBS match the parameter names of DmObs' insert and update.
    campos.acrescenta({{"NOME", EdNome}, {"OBS", EdObs}});
}

// Two texts may bear the same name.
bool TFCad_Obs::valida()
{
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome.");
        return false;
    }
    return true;
}

QString TFCad_Obs::mensagem_insercao() const
{
    return "Observação cadastrada com sucesso.";
}

void TFCad_Obs::FormClose()
{
    // Refreshes Qy_obs so it reflects the text just saved.
    DmObs->abre_lookups();
}
