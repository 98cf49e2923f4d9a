#include "registries/geral/Fr_Geral.h"

#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "registries/geral/Dm_Geral.h"
#include "registries/geral/F_Cad_Geral.h"

#include <QGroupBox>
#include <QLineEdit>

TFrGeral::TFrGeral(QWidget* parent)
    : TFrRegistro(parent, {.titulo = " Lista ",
                           .lista = &DmGeral->Qy_lista,
                           .contagem = &DmGeral->Qy_conta,
                           .chave = "COD",
                           .campoNome = "NOME",
                           .colunas = {{.title = "Nome", .field = "NOME"}},
                           .dicaInserir = "Inserir",
                           .dicaAlterar = "Alterar",
                           .dicaExcluir = "Excluir"})
{
    EdNome = adiciona_pesquisa_nome();
}

void TFrGeral::inicializa(const QString& tabela, const QString& legenda)
{
    m_tabela = tabela;
    m_legenda = legenda;
    GrLista->setTitle(" Lista de " + legenda + " ");
    EdNome->clear();
    atualiza_lista();
}

void TFrGeral::monta_filtro(TFiltro&)
{
    // The list's table, set here since this runs before every opening.
    TDmGeral::tabela(DmGeral->Qy_lista, m_tabela);
    TDmGeral::tabela(DmGeral->Qy_conta, m_tabela);
}

TFCad_Registro* TFrGeral::formulario()
{
    return TFCad_Geral::instancia();
}

void TFrGeral::BtinserirClick()
{
    TFCad_Geral::instancia()->inicializa(m_tabela, m_legenda, TFCad_Geral::Modo::Insercao, -1, QString());
    atualiza_lista();
}

void TFrGeral::BtAlterarClick()
{
    const int chave = chave_atual();
    if (chave == -1)
        return; // an empty list has nothing to alter
    TFCad_Geral::instancia()->inicializa(m_tabela, m_legenda, TFCad_Geral::Modo::Alteracao, chave, QString());
    atualiza_lista();
}

// Nothing is checked: whatever copied the name keeps its copy. The main window's species
// list keeps the name until the window is shown again.
void TFrGeral::exclui(int chave)
{
    if (!ui::question(this, "Podem haver registros que estejam associados ao registro que você está tentando "
                            "excluir, você tem certeza que deseja continuar?"))
        return;
    try {
        TDmGeral::tabela(DmGeral->Qy_del, m_tabela);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return;
    }
    apaga(DmGeral->Qy_del, chave);
}
