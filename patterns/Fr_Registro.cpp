/*
 * Registry list frame: the skeleton with the base Forma defaults, an optional upper-case name
 * search, and the kind's own conditions from monta_filtro. Inserting and altering run the
 * TFCad_Registro window returned by formulario(). Deleting goes from exclui through the optional
 * usage check (tem_associacoes), the question and apaga, then reopens the listed lookups.
 */
#include "patterns/Fr_Registro.h"

#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/grid/QueryGrid.h"
#include "platform/ui/Msg.h"
#include "platform/ui/TextCase.h"

#include <QLineEdit>

TFrRegistro::TFrRegistro(QWidget* parent, const Definicao& def)
    : TFrLista(parent,
               {.titulo = def.titulo,
                .lista = def.lista,
                .contagem = def.contagem,
                .chave = def.chave,
                .colunas = def.colunas,
                .dicaInserir = def.dicaInserir,
                .dicaAlterar = def.dicaAlterar,
                .dicaExcluir = def.dicaExcluir},
               {.larguraColuna = 200,
                .totalADireita = false,
                .larguraTotal = 0,
                .enterComModificador = true,
                .ordemAoClicar = false}),
      m_def(def)
{
    // Enter in the grid and a double click alter.
    connect(Grid, &ui::QueryGrid::activatedRow, this, [this] { BtAlterarClick(); });
}

void TFrRegistro::adiciona_pesquisa(const QString& legenda, QLineEdit* campo)
{
    adiciona_linha(legenda, campo);
    ouve_enter(campo);
}

QLineEdit* TFrRegistro::adiciona_pesquisa_nome(const QString& coluna)
{
    m_pesquisaNome = new QLineEdit(this);
    m_pesquisaNome->setObjectName("EdNome");
    // Typing is turned to upper case and held to 50 characters.
    ui::setUpper(m_pesquisaNome, 50);
    m_colunaNome = coluna;
    adiciona_pesquisa("Nome:", m_pesquisaNome);
    return m_pesquisaNome;
}

void TFrRegistro::condicoes(TFiltro& filtro)
{
    // Only a name with something other than spaces adds a condition; the text is passed as typed.
    if (m_pesquisaNome && !m_pesquisaNome->text().trimmed().isEmpty())
        filtro.contem(m_colunaNome, m_pesquisaNome->text());
    monta_filtro(filtro);
}

// Three results: nullopt when the check failed (the error is already shown), otherwise whether the
// check statement returned any row. The key binds the statement's first parameter by its name.
std::optional<bool> TFrRegistro::tem_associacoes(fb::Query& verifica, int chave)
{
    try {
        verifica.close();
        verifica.setInt(verifica.paramNames().value(0), chave);
        verifica.open();
        const bool encontrou = !verifica.isEmpty();
        verifica.close();
        return encontrou;
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
        return std::nullopt;
    }
}

bool TFrRegistro::apaga(fb::Query& Qy_del, int chave)
{
    const bool ok = registro::grava(this, [&] {
        Qy_del.setInt(Qy_del.paramNames().value(0), chave);
        Qy_del.executeOne(); // gone already (another user): told, not taken as done
    });
    // The list is reread only after a successful deletion.
    if (ok)
        atualiza_lista();
    return ok;
}

void TFrRegistro::exclui(int chave)
{
    const Exclusao& regra = m_def.exclusao;
    Q_ASSERT(regra.apaga);
    if (regra.verifica) {
        const std::optional<bool> usado = tem_associacoes(*regra.verifica, chave);
        // The check failed and was reported, so nothing is asked.
        if (!usado)
            return;
        if (*usado) {
            ui::information(this, regra.emUso);
            return;
        }
    }
    // Short-circuit: the lookups reopen only when the user confirmed, the deletion succeeded, and
    // reabre names some.
    if (ui::question(this, regra.pergunta) && apaga(*regra.apaga, chave) && !regra.reabre.isEmpty())
        DmConexao->lookups.reabre(regra.reabre);
}

void TFrRegistro::BtinserirClick()
{
    TFCad_Registro* form = formulario();
    form->modo_insercao(false);
    form->exec();
    atualiza_lista();
}

void TFrRegistro::BtAlterarClick()
{
    const int chave = chave_atual();
    if (chave == -1)
        return; // an empty list has nothing to alter
    // The record as stored now, not as the list read it.
    TFCad_Registro* form = formulario();
    // The window runs only when the record could be read; the list refreshes either way, dropping
    // a record gone meanwhile.
    if (form->abre_alteracao(chave, m_def.campoNome))
        form->exec();
    atualiza_lista();
}

void TFrRegistro::BtExcluirClick()
{
    const int chave = chave_atual();
    // An empty list has nothing to delete.
    if (chave != -1)
        exclui(chave);
}
