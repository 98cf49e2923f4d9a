#include "registries/empresas/F_Cad_Empresas.h"

#include "platform/fb/Fb.h"
#include "registries/empresas/Dm_Empresas.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TFCad_Empresas::TFCad_Empresas(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de Empresas", " Dados da Empresa ", {"BtVoltar", "Voltar", "Voltar"})
{
    setObjectName("FCad_Empresas");
    EdNome = registro::maiusculas(GrDados, "EdNome", TamanhoNome);
    auto* lay = new QFormLayout(GrDados);
    lay->addRow("Nome:", EdNome);
    EdNome->setMinimumWidth(300);
    ordem_tab({EdNome});
}

void TFCad_Empresas::carrega(fb::Query& r)
{
    EdNome->setText(r.asString("NOME"));
}

bool TFCad_Empresas::valida()
{
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome da impressa.");
        return false;
    }
    return true;
}

fb::Query& TFCad_Empresas::escrita(bool insercao)
{
    fb::Query& q = insercao ? DmEmpresas->Qy_ins : DmEmpresas->Qy_up;
    q.setText("nome", EdNome->text());
    if (!insercao)
        q.setInt("cod_empresa", cod_registro);
    return q;
}

QString TFCad_Empresas::mensagem_insercao() const
{
    return "Empresa cadastrada com sucesso.";
}

void TFCad_Empresas::FormClose()
{
    if (gravou)
        DmEmpresas->abre_lookups();
}
