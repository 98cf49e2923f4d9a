/*
 * ICMS rate form with a name, a rate and a reduced base in a form layout. It loads from an ICMS
 * row, checks only that a name is given, and writes through Qy_Ins2 or Qy_Up2. After each write
 * the rate lookups reopen, so the documents offer the change at once.
 */
#include "registries/icms/F_Cad_ICMS.h"

#include "platform/fb/Fb.h"
#include "platform/ui/NumberEdit.h"
#include "registries/icms/Dm_Icms.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

TFCad_ICMS::TFCad_ICMS(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de alíquotas de ICMS", " Dados da Alíquota ",
                     {"btCancelar", "&Cancelar", "Cancelar Operação"})
{
    setObjectName("FCad_ICMS");
    EdNome = registro::maiusculas(GrDados, "EdNome", 10);
    EdICMS = registro::campo<ui::NumberEdit>(GrDados, "EdICMS");
    // The rate shows two decimals and the reduced base three: a rate of 12.5 shows as 12.50, and a
    // base of 41.667 keeps all its digits.
    EdICMS->setDecimals(2);
    EdBase_Reduzida_ICMS = registro::campo<ui::NumberEdit>(GrDados, "EdBase_Reduzida_ICMS");
    EdBase_Reduzida_ICMS->setDecimals(3);
    // A rate without reduction shows a plain 0.
    EdBase_Reduzida_ICMS->setDisplayFormat("#,###0.000;-#,###0.000;0");

    auto* lay = new QFormLayout(GrDados);
    lay->addRow("Nome:", EdNome);
    lay->addRow("ICMS (%):", EdICMS);
    lay->addRow("Base Reduzida ICMS (%):", EdBase_Reduzida_ICMS);
    // The casts let one loop cap all three widths, since NumberEdit derives from QLineEdit.
    for (QLineEdit* e : {EdNome, static_cast<QLineEdit*>(EdICMS), static_cast<QLineEdit*>(EdBase_Reduzida_ICMS)})
        e->setMaximumWidth(120);
    ordem_tab({EdNome, EdICMS, EdBase_Reduzida_ICMS});
}

void TFCad_ICMS::carrega(fb::Query& r)
{
    EdNome->setText(r.asString("NOME"));
    EdICMS->setValue(r.asDouble("ICMS"));
    // Reads the row's NOME, ICMS and BASE_REDUZIDA columns, the same three that escrita writes
    // back.
    EdBase_Reduzida_ICMS->setValue(r.asDouble("BASE_REDUZIDA"));
}

// Rates may share a name: nothing else is checked.
bool TFCad_ICMS::valida()
{
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome da alíquota.");
        return false;
    }
    return true;
}

fb::Query& TFCad_ICMS::escrita(bool insercao)
{
    fb::Query& q = insercao ? DmIcms->Qy_Ins2 : DmIcms->Qy_Up2;
    q.setDouble("icms", EdICMS->value());
    q.setDouble("base_reduzida", EdBase_Reduzida_ICMS->value());
    q.setText("nome", EdNome->text());
    // Only the update names its row; the insertion returns its new cod_icms.
    if (!insercao)
        q.setInt("cod_icms", cod_registro);
    return q;
}

QString TFCad_ICMS::mensagem_insercao() const
{
    return "Alíquota cadastrada com sucesso.";
}

// The documents' rate lookups offer the change at once.
void TFCad_ICMS::apos_gravar()
{
    DmIcms->abre_lookups();
}
