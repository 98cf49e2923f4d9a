/*
 * The representative form places a name and a commission field in GrDados. It loads them from a
 * row, rejects a blank or duplicate name, and fills either the insert or the update statement for
 * the base to run. Closing reopens the lookup so that other forms see the change.
 */
#include "registries/representantes/F_Cad_Representantes.h"

#include "platform/fb/Fb.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextCase.h"
#include "registries/representantes/Dm_Representantes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TFCad_Representantes::TFCad_Representantes(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de Representantes", " Dados do Representante ", {"BtVoltar", "&Voltar", {}})
{
    setObjectName("FCad_Representantes");
    EdNome = new QLineEdit(GrDados);
    EdNome->setObjectName("EdNome");
    // Upper case, at most 50 characters.
    ui::setUpper(EdNome, 50);
    EdNome->setMinimumWidth(300);
    EdComissao = new ui::NumberEdit(GrDados);
    EdComissao->setObjectName("EdComissao");
    // The commission is a percentage with two decimals.
    EdComissao->setDecimals(2);
    EdComissao->setMaximumWidth(100);
    auto* lay = new QFormLayout(GrDados);
    lay->addRow("Nome:", EdNome);
    lay->addRow("Comissão (%):", EdComissao);
    ordem_tab({EdNome, EdComissao});
}

void TFCad_Representantes::carrega(fb::Query& r)
{
    EdNome->setText(r.asString("NOME"));
    EdComissao->setValue(r.asDouble("COMISSAO"));
}

bool TFCad_Representantes::valida()
{
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome do representante.");
        return false;
    }
    // A blank name is rejected first; after that, nome_livre runs Qy_existe to refuse a name that
    // another representative already has.
    return nome_livre(EdNome, DmRepresentantes->Qy_existe);
}

fb::Query& TFCad_Representantes::escrita(bool insercao)
{
    // Only the update needs the key from cod_registro; the insert gets its key back through its
    // returning clause.
    fb::Query& q = insercao ? DmRepresentantes->Qy_ins : DmRepresentantes->Qy_up;
    q.setDouble("COMISSAO", EdComissao->value());
    q.setText("NOME", EdNome->text());
    if (!insercao)
        q.setInt("cod_representante", cod_registro);
    return q;
}

QString TFCad_Representantes::mensagem_insercao() const
{
    return "Representante cadastrado com sucesso.";
}

void TFCad_Representantes::FormClose()
{
    // Reopens the representatives' lookup so that lists using it show the insertion or alteration.
    DmRepresentantes->abre_lookups();
}
