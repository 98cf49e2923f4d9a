#pragma once
// The list frame every registry shows in the main window: the list with its count,
// the search fields, and the buttons that insert, alter and delete through the
// registry's edit form.
#include "db/Filtro.h"
#include "platform/grid/Column.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <optional>

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFCad_Registro;
namespace fb {
class Query;
}
namespace ui {
class QueryGrid;
}

class TFrRegistro : public QFrame
{
    Q_OBJECT
public:
    // Called by the main window each time it shows the frame.
    void inicializa();
    // Refreshes the list, keeping the selected row (or going to the first when it is gone).
    void atualiza_lista();

    // A registry whose form opens otherwise (the generic one) replaces the first two.
    virtual void BtinserirClick();
    virtual void BtAlterarClick();
    void BtExcluirClick();

    QGroupBox* GrLista = nullptr;
    QGroupBox* GrPesquisa = nullptr;
    QGroupBox* GrOpcoes = nullptr;
    ui::QueryGrid* Grid = nullptr;
    QLabel* LbTotal = nullptr;
    QHBoxLayout* PaTotal = nullptr; // the row under the list with "Total:"; frames may add to it
    QPushButton* Btinserir = nullptr;
    QPushButton* BtAlterar = nullptr;
    QPushButton* BtExcluir = nullptr;

protected:
    // How a record of the list is deleted: when the check query finds it in use, `emUso`
    // is told and nothing happens; otherwise, on Yes to `pergunta`, the delete runs as one
    // unit of work, the list is refreshed and the lookup lists of the table `reabre` (when
    // given) are reopened. Both queries take one parameter, the key; a null check query
    // checks nothing.
    struct Exclusao
    {
        fb::Query* verifica = nullptr;
        QString emUso{};
        QString pergunta{};
        fb::Query* apaga = nullptr;
        QString reabre{};
    };
    // Written with designated initializers; every member has a default.
    struct Definicao
    {
        QString titulo{};           // of the list's group
        fb::Query* lista = nullptr; // its where ends in the slot {filtro}
        // select count(*) over the same where, slot {filtro}: "Total:" is counted by the
        // server and the list read a page at a time, however long it grows.
        fb::Query* contagem = nullptr;
        QString chave{};            // key column
        QString campoNome{};        // the name column, the form's nome_anterior
        QList<ui::Column> colunas{};
        QString dicaInserir{}, dicaAlterar{}, dicaExcluir{};
        Exclusao exclusao{}; // a frame that deletes otherwise overrides exclui
    };
    TFrRegistro(QWidget* parent, const Definicao& def);

    // A search field under its caption in " Pesquisa Seletiva "; Enter in it refreshes.
    void adiciona_pesquisa(const QString& legenda, QLineEdit* campo);
    // The "Nome:" search field most lists have (EdNome, upper case, at most 50), keeping
    // the rows whose column contains its text.
    QLineEdit* adiciona_pesquisa_nome(const QString& coluna = QStringLiteral("nome"));
    // Exclusive choices of order beside "Total:", the first chosen at start; choosing one
    // refreshes. Each puts its order ("order by cfop") in the statement's slot {ordem}.
    struct Ordem
    {
        QString nome, legenda, ordem;
    };
    QList<QRadioButton*> adiciona_ordem(const QList<Ordem>& ordens);
    // The conditions of the search fields (the "Nome:" field's own is added by the base).
    virtual void monta_filtro(TFiltro&) {}
    virtual TFCad_Registro* formulario() = 0;
    // Deletes the row with this key by the definition's rule.
    virtual void exclui(int chave);

    // Key of the current row; -1 when there is none.
    int chave_atual() const;
    // Whether a check query, whose one parameter is the key, finds any row (records that
    // keep a record from deletion). A database error is shown; nothing is known then.
    std::optional<bool> tem_associacoes(fb::Query& verifica, int chave);
    // Runs the delete statement (one parameter, the key), commits and refreshes the list;
    // false, with the database's text shown, when it failed.
    bool apaga(fb::Query& Qy_del, int chave);

    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    Definicao m_def;
    QFormLayout* m_pesquisa = nullptr;
    QList<QPair<QRadioButton*, QString>> m_ordens;
    QLineEdit* m_pesquisaNome = nullptr;
    QString m_colunaNome;
};
