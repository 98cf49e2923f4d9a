#pragma once
// The skeleton every list frame of the main window shares, registries and documents
// alike: the list's group with its grid and the row under it holding "Total:" and the
// order choices, " Pesquisa Seletiva " with the search fields (Enter in any of them
// refreshes), " Opções " with "Inserir", "Alterar", "Excluir" and the kind's further
// buttons. The list is never read to its end: the grid reads it a page at a time as it
// scrolls, "Total:" is counted by the database over the same filter, and going back to
// the remembered row after a refresh reads no further than the user had scrolled.
#include "db/Filtro.h"
#include "platform/grid/Column.h"

#include <QFrame>
#include <QList>
#include <QPair>

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
namespace fb {
class Contagem;
class Query;
}
namespace ui {
class QueryGrid;
}

class TFrLista : public QFrame
{
    Q_OBJECT
public:
    // Called by the main window each time it shows the frame.
    void inicializa();
    // Refreshes the list and its count, staying on the current row when it is still
    // listed (else on the first).
    void atualiza_lista();

    virtual void BtinserirClick() = 0;
    virtual void BtAlterarClick() = 0;
    virtual void BtExcluirClick() = 0;

    // Key of the current row; -1 when there is none.
    int chave_atual() const;

    QGroupBox* GrLista = nullptr;
    QGroupBox* GrPesquisa = nullptr;
    QGroupBox* GrOpcoes = nullptr;
    ui::QueryGrid* Grid = nullptr;
    QLabel* LbTotal = nullptr;
    QHBoxLayout* PaTotal = nullptr; // the row under the list: "Total:" and the order choices
    QPushButton* Btinserir = nullptr;
    QPushButton* BtAlterar = nullptr;
    QPushButton* BtExcluir = nullptr;

protected:
    struct Lista
    {
        QString titulo{};              // of the list's group
        fb::Query* lista = nullptr;    // the list (reading transaction): slots {filtro}, {ordem} when ordered
        fb::Query* contagem = nullptr; // select count(*) over the same from and where, slot {filtro}
        QString chave{};               // key column of the list's rows
        QList<ui::Column> colunas{};
        QString dicaInserir{}, dicaAlterar{}, dicaExcluir{};
    };
    // Where registries and documents look apart.
    struct Forma
    {
        int larguraColuna = 200;         // the column of the search fields and buttons
        bool totalADireita = false;      // "Total:" at the row's right end, the orders before it
        int larguraTotal = 0;            // the count's least width
        bool enterComModificador = true; // Shift+Enter and the like refresh too
        // An order choice refreshes on every click, the chosen one too; otherwise when the
        // choice changes, by a click or by the program.
        bool ordemAoClicar = false;
    };
    TFrLista(QWidget* parent, const Lista& def, const Forma& forma);

    // A row of " Pesquisa Seletiva " under its caption; its conditions are the kind's
    // (monta_filtro).
    void adiciona_linha(const QString& legenda, QWidget* linha);
    // Enter in this field refreshes the list (itself, since a masked field half filled
    // would not report returnPressed).
    void ouve_enter(QWidget* campo);
    // A further button of " Opções ", after the others in tab order.
    QPushButton* adiciona_botao(const char* nome, const QString& texto, const QString& dica);

    // Exclusive order choices in the row of "Total:", the first chosen at start; choosing
    // one refreshes. Each puts its order ("order by n.num_nota") in the list's slot {ordem}.
    // An order by a joined table's column makes the server sort every row before the
    // first page shows; `plano` (a PLAN clause walking that column's index) lets the first
    // page come at once. It is used only while no search field is filled: with a
    // selective condition the server's own plan is the fast one.
    struct Ordem
    {
        QString nome, legenda, ordem, plano{};
    };
    QList<QRadioButton*> adiciona_ordem(const QList<Ordem>& ordens);

    // The conditions of the search fields, for the list and its count alike.
    virtual void condicoes(TFiltro&) = 0;

    // The tab order of the fields and buttons added after the first of each.
    void segue_na_tabulacao(QWidget* w, QWidget*& ultimo);
    QWidget* m_ultimaPesquisa = nullptr;

    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    // "Total:": the count over the filter just applied to the count statement, told
    // when it arrives.
    void conta_total(fb::Query& contagem);
    fb::Contagem* m_total = nullptr; // made at the first count

    Lista m_def;
    Forma m_forma;
    QFormLayout* m_pesquisa = nullptr;
    QVBoxLayout* m_opcoes = nullptr;
    QWidget* m_ultimoBotao = nullptr;
    QList<QPair<QRadioButton*, Ordem>> m_ordens;
};
