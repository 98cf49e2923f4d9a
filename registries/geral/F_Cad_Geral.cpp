#include "registries/geral/F_Cad_Geral.h"

#include "db/Dm_Conexao.h"
#include "platform/fb/Fb.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Msg.h"
#include "platform/ui/TextCase.h"
#include "registries/geral/Dm_Geral.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TFCad_Geral::TFCad_Geral(QWidget* parent) : TFCad_Registro(parent, "Cadastro", QString(), {"BtVoltar", "&Voltar", {}})
{
    setObjectName("FCad_Geral");
    Btconfirma = BtConfirmar;
    Btconfirma->setObjectName("Btconfirma");
    GrDados->setFlat(true); // this form has no group of its own
    EdNome = new QLineEdit(GrDados);
    EdNome->setObjectName("EdNome");
    ui::setUpper(EdNome, 30);
    EdNome->setMinimumWidth(280);
    // Enter here confirms instead of moving on; Escape still reaches the form.
    ui::setOwnsFormKeys(EdNome);
    EdNome->installEventFilter(this);
    auto* lay = new QFormLayout(GrDados);
    lay->addRow("Nome:", EdNome);
    ordem_tab({EdNome});
    gravacao = {&DmGeral->Qy_ins, &DmGeral->Qy_up, "cod"};
    campos.acrescenta({{"NOME", EdNome}});
}

void TFCad_Geral::inicializa(const QString& tabela, const QString& legenda, Modo modo, int cod, const QString& nome)
{
    m_tabela = tabela;
    setWindowTitle("Cadastro de " + legenda);
    if (modo == Modo::Insercao) {
        modo_insercao(false);
        EdNome->setText(nome);
    } else {
        try {
            TDmGeral::tabela(DmGeral->Qy_up, m_tabela); // the record is read from the table it writes
        } catch (const fb::Error& e) {
            ui::error(this, e.text());
            return;
        }
        if (!abre_alteracao(cod, QStringLiteral("NOME")))
            return; // gone meanwhile: told
    }
    exec();
}

bool TFCad_Geral::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == EdNome && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtConfirmarClick();
            return true;
        }
    }
    return TFCad_Registro::eventFilter(obj, event);
}

bool TFCad_Geral::valida()
{
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome.");
        return false;
    }
    try {
        TDmGeral::tabela(DmGeral->Qy_existe, m_tabela);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return false;
    }
    return nome_livre(EdNome, DmGeral->Qy_existe);
}

fb::Query& TFCad_Geral::escrita(bool insercao)
{
    // The statements serve every such table: this one's name goes in first.
    TDmGeral::tabela(insercao ? DmGeral->Qy_ins : DmGeral->Qy_up, m_tabela);
    return TFCad_Registro::escrita(insercao);
}

QString TFCad_Geral::mensagem_insercao() const
{
    return "Registro cadastrado com sucesso.";
}

// The table's lists, and whatever copies them (documents copy their species box from the
// main window's list), hold the change at once.
void TFCad_Geral::apos_gravar()
{
    try {
        DmConexao->lookups.reabre(m_tabela);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
}

void TFCad_Geral::FormClose()
{
    DmGeral->abre_lookups();
}
