/*
 * Implements the document list frame on the TFrLista skeleton. The constructor fixes the
 * skeleton's look for documents. The button handlers send inserting and altering through the entry
 * window from m_def.janela, and deleting through m_def.documento. Each adiciona_pesquisa* call
 * builds a search widget, hooks Enter and tab order, and appends a closure to m_condicoes. On each
 * refresh the base calls condicoes, which replays those closures against one TFiltro, so the list
 * and its count always share the same conditions.
 */
#include "patterns/Fr_Documento.h"

#include "patterns/Documento.h"
#include "patterns/F_Cad_Documento.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/QueryGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/TextCase.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Document lists differ from registries here: a 230-wide search column, the count at the right end
// at least 50 wide, only an unmodified Enter refreshing, and an order choice refreshing even when
// clicked again.
TFrDocumento::TFrDocumento(QWidget* parent, const Definicao& def)
    : TFrLista(parent,
               {.titulo = def.titulo,
                .lista = def.lista,
                .contagem = def.contagem,
                .chave = def.chave,
                .colunas = def.colunas,
                .dicaInserir = def.dicaInserir,
                .dicaAlterar = def.dicaAlterar,
                .dicaExcluir = def.dicaExcluir},
               {.larguraColuna = 230,
                .totalADireita = true,
                .larguraTotal = 50,
                .enterComModificador = false,
                .ordemAoClicar = true}),
      m_def(def)
{
    // Enter in the grid refreshes, as in the search fields; a double click alters.
    ouve_enter(Grid);
    // A double click on empty space below the rows gives an invalid index and opens nothing.
    connect(Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            BtAlterarClick();
    });
}

void TFrDocumento::BtinserirClick()
{
    m_def.janela()->abre_insercao();
    // The refresh keeps the remembered row when it is still listed, so the user stays where they
    // were after inserting.
    atualiza_lista();
}

// A database error while asking for the reason becomes the reason itself, so a failing check
// blocks the action instead of letting it through; an empty reason means the action is allowed.
bool TFrDocumento::recusa(int chave)
{
    QString motivo;
    try {
        motivo = m_def.documento->recusa(chave);
    } catch (const fb::Error& e) {
        motivo = e.text();
    }
    if (!motivo.isEmpty())
        ui::error(this, motivo);
    return !motivo.isEmpty();
}

void TFrDocumento::BtAlterarClick()
{
    const int chave = chave_atual();
    // The order matters: the refusal is checked before prepara_alteracao, so the kind's preparing
    // work only runs for documents that may be altered.
    if (chave == -1 || recusa(chave) || !prepara_alteracao(chave))
        return;
    const bool abriu = m_def.janela()->abre_alteracao(chave);
    // Called whether or not the window opened, and before the refresh, so the kind can act on the
    // document before the list rereads it.
    apos_alteracao(chave, abriu);
    atualiza_lista();
}

void TFrDocumento::BtExcluirClick()
{
    const int chave = chave_atual();
    // Short-circuit order: the deletion question comes last, so a refused or unprepared document
    // never prompts the user.
    if (chave == -1 || recusa(chave) || !prepara_exclusao(chave) || !ui::question(this, m_def.perguntaExclusao))
        return;
    try {
        m_def.documento->exclui(chave);
    } catch (const fb::Error& e) {
        ui::error(this, e.text());
    }
    // Runs after a failure too, so the list shows what the database holds either way.
    atualiza_lista();
}

void TFrDocumento::condicoes(TFiltro& filtro)
{
    // The closures run in the order the fields were added; std::as_const keeps the loop from
    // detaching the shared QList.
    for (const auto& condicao : std::as_const(m_condicoes))
        condicao(filtro);
}

void TFrDocumento::adiciona_pesquisa(const QString& legenda, ui::LookupBox* lookup, const QString& coluna)
{
    adiciona_linha(legenda, lookup);
    ouve_enter(lookup);
    segue_na_tabulacao(lookup, m_ultimaPesquisa);
    connect(lookup, &ui::LookupBox::keyChanged, this, [this] { atualiza_lista(); });
    // A key of -1 means nothing is chosen, and then no condition is added.
    m_condicoes << [lookup, coluna](TFiltro& f) {
        if (lookup->key() != -1)
            f.igual(coluna, lookup->key());
    };
}

QLineEdit* TFrDocumento::adiciona_pesquisa_numero(const char* nome, const QString& legenda, const QString& coluna,
                                                  int tamanho)
{
    auto* campo = new QLineEdit(GrPesquisa);
    campo->setObjectName(nome);
    ui::setDigitsOnly(campo, tamanho);
    adiciona_linha(legenda, campo);
    ouve_enter(campo);
    segue_na_tabulacao(campo, m_ultimaPesquisa);
    m_condicoes << [campo, coluna](TFiltro& f) {
        // Surrounding spaces are dropped, so " 42 " filters coluna = 42; an empty box adds no
        // condition.
        const QString texto = campo->text().trimmed();
        if (texto.isEmpty())
            return;
        bool ok = false;
        const int numero = texto.toInt(&ok);
        f.igual(coluna, ok ? QVariant(numero) : QVariant()); // null: equal to nothing
    };
    return campo;
}

QPair<ui::DateEdit*, ui::DateEdit*> TFrDocumento::adiciona_pesquisa_periodo(const char* nomeDe, const char* nomeAte,
                                                                            const QString& legenda,
                                                                            const QString& entre, const QString& coluna)
{
    auto* linha = new QWidget(GrPesquisa);
    auto* lay = new QHBoxLayout(linha);
    // No margins, so the date pair lines up with the single-field rows; the two boxes then share
    // the width equally (stretch 1 each).
    lay->setContentsMargins(0, 0, 0, 0);
    auto* de = new ui::DateEdit(linha);
    de->setObjectName(nomeDe);
    auto* ate = new ui::DateEdit(linha);
    ate->setObjectName(nomeAte);
    lay->addWidget(de, 1);
    lay->addWidget(new QLabel(entre, linha));
    lay->addWidget(ate, 1);
    adiciona_linha(legenda, linha);
    // Tab goes from the start date to the end date; a calendar pick refreshes at once, while
    // typing waits for Enter.
    for (ui::DateEdit* d : {de, ate}) {
        ouve_enter(d);
        segue_na_tabulacao(d, m_ultimaPesquisa);
        connect(d, &ui::DateEdit::dateChosen, this, [this] { atualiza_lista(); });
    }
    m_condicoes << [de, ate, coluna](TFiltro& f) {
        // A box half typed counts as filled: it keeps nothing rather than everything.
        if (!de->isBlank()) {
            // Example: "01/03" in de with ate blank gives only a lower bound; a de half typed adds
            // coluna = null, so no row is listed.
            if (de->date().isValid())
                f.minimo(coluna, de->date());
            else
                f.igual(coluna, QVariant());
        }
        if (!ate->isBlank()) {
            if (ate->date().isValid())
                f.maximo(coluna, ate->date());
            else
                f.igual(coluna, QVariant());
        }
    };
    return {de, ate};
}

void TFrDocumento::adiciona_pesquisa(const QString& legenda, QWidget* campo, std::function<void(TFiltro&)> condicao)
{
    adiciona_linha(legenda, campo);
    // The field is put first, so it comes before its children in the tab order; widgets that take
    // no focus are skipped.
    QList<QWidget*> filhos = campo->findChildren<QWidget*>();
    filhos.prepend(campo);
    for (QWidget* w : filhos) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        ouve_enter(w);
        segue_na_tabulacao(w, m_ultimaPesquisa);
    }
    m_condicoes << std::move(condicao);
}

QPair<QCheckBox*, QCheckBox*> TFrDocumento::adiciona_pesquisa_nota_gerada(const QString& coluna)
{
    // Parented to the frame only until adiciona_linha moves it into the search group.
    auto* mostrar = new QWidget(this);
    auto* linha = new QVBoxLayout(mostrar); // one above the other: the column is narrow
    linha->setContentsMargins(0, 0, 0, 0);
    auto* com = new QCheckBox(QStringLiteral("Com Nota Gerada"), mostrar);
    com->setObjectName(QStringLiteral("CkCom"));
    auto* sem = new QCheckBox(QStringLiteral("Sem Nota Gerada"), mostrar);
    sem->setObjectName(QStringLiteral("CkSem"));
    // Sem is ticked at start, so the first listing keeps only orders whose coluna is -1.
    sem->setChecked(true);
    linha->addWidget(com);
    linha->addWidget(sem);
    // Truth table: com alone gives coluna <> -1, sem alone gives coluna = -1, and both or neither
    // add nothing.
    adiciona_pesquisa(QStringLiteral("Mostrar Pedidos:"), mostrar, [com, sem, coluna](TFiltro& f) {
        if (com->isChecked() && !sem->isChecked())
            f.diferente(coluna, -1);
        else if (sem->isChecked() && !com->isChecked())
            f.igual(coluna, -1);
    });
    // clicked fires only for user clicks, so ticking a box from code does not refresh.
    for (QCheckBox* ck : {com, sem})
        connect(ck, &QCheckBox::clicked, this, [this] { atualiza_lista(); });
    return {com, sem};
}

