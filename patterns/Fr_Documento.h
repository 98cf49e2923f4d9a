#pragma once
// The list frame every document kind (sales and purchase invoices and orders) shows in
// the main window. Lists of documents grow without end, so the list is never read to
// its end: the grid reads it a page at a time as it scrolls, "Total:" is counted by the
// database over the same filter, and going back to the remembered document after a
// refresh reads no further than the user had scrolled. The search fields (lookups, a
// pair of dates, a number) carry their own conditions; the kind says what inserting,
// altering and deleting do.
#include "db/Filtro.h"
#include "platform/grid/Column.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <functional>

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
namespace fb {
class Query;
}
namespace ui {
class DateEdit;
class LookupBox;
class QueryGrid;
} // namespace ui

class TFrDocumento : public QFrame
{
    Q_OBJECT
public:
    // Called by the main window each time it shows the frame.
    void inicializa();
    // Refreshes the list and its count, staying on the current document when it is still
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
    QHBoxLayout* PaTotal = nullptr; // the row under the list: order choices and "Total:"
    QPushButton* Btinserir = nullptr;
    QPushButton* BtAlterar = nullptr;
    QPushButton* BtExcluir = nullptr;

protected:
    struct Definicao
    {
        QString titulo{};              // of the list's group
        fb::Query* lista = nullptr;    // the list (reading transaction): slots {filtro}, {ordem}
        fb::Query* contagem = nullptr; // select count(*) over the same from and where, slot {filtro}
        QString chave{};               // key column of the list's rows ("COD_NOTA")
        QList<ui::Column> colunas{};
        QString dicaInserir{}, dicaAlterar{}, dicaExcluir{};
    };
    TFrDocumento(QWidget* parent, const Definicao& def);

    // Search fields of " Pesquisa Seletiva ", in tab order; each keeps the rows whose
    // column matches it when filled, Enter in any of them refreshes.
    // A lookup: its column equals the chosen key; choosing or emptying it refreshes.
    void adiciona_pesquisa(const QString& legenda, ui::LookupBox* lookup, const QString& coluna);
    // A number (digits and "." only): its column equals it. A text that is no integer
    // ("1.234") matches nothing.
    QLineEdit* adiciona_pesquisa_numero(const char* nome, const QString& legenda, const QString& coluna, int tamanho);
    // A period "<legenda> [de] <entre> [ate]", both days included; each side counts when
    // its box is not blank, and a date half typed or impossible matches nothing. A date
    // picked in a calendar refreshes.
    QPair<ui::DateEdit*, ui::DateEdit*> adiciona_pesquisa_periodo(const char* nomeDe, const char* nomeAte,
                                                                  const QString& legenda, const QString& entre,
                                                                  const QString& coluna);

    // Any other field (a row of check boxes): its condition as given; Enter in it or in
    // its children refreshes. The kind refreshes when it changes.
    void adiciona_pesquisa(const QString& legenda, QWidget* campo, std::function<void(TFiltro&)> condicao);

    // "Mostrar Pedidos:" for an order list: "Com Nota Gerada" (CkCom) and "Sem Nota Gerada"
    // (CkSem, ticked at start), by whether `coluna` (the invoice made from the order) is set.
    // One box alone keeps those orders, both or neither keep every order; a click refreshes.
    QPair<QCheckBox*, QCheckBox*> adiciona_pesquisa_nota_gerada(const QString& coluna);

    // Exclusive order choices beside "Total:", the first chosen at start; choosing one
    // refreshes. Each puts its order ("order by n.num_nota") in the list's slot {ordem}.
    // An order by a joined table's column makes the server sort every document before
    // the first page shows; `plano` (a PLAN clause walking that column's index) lets the
    // first page come at once. It is used only while no search field is filled: with a
    // selective condition the server's own plan is the fast one.
    struct Ordem
    {
        QString nome, legenda, ordem, plano{};
    };
    QList<QRadioButton*> adiciona_ordem(const QList<Ordem>& ordens);

    // A further button of " Opções ", after the others in tab order.
    QPushButton* adiciona_botao(const char* nome, const QString& texto, const QString& dica);

    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void segue_na_tabulacao(QWidget* w, QWidget*& ultimo);

    Definicao m_def;
    QFormLayout* m_pesquisa = nullptr;
    QVBoxLayout* m_opcoes = nullptr;
    QWidget* m_ultimaPesquisa = nullptr;
    QWidget* m_ultimoBotao = nullptr;
    QList<std::function<void(TFiltro&)>> m_condicoes;
    QList<QPair<QRadioButton*, Ordem>> m_ordens;
};
