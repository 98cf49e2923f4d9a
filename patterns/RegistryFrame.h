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
namespace fb { class Query; }
namespace ui { class QueryGrid; }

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
    QHBoxLayout* PaTotal = nullptr;  // the row under the list with "Total:"; frames may add to it
    QPushButton* Btinserir = nullptr;
    QPushButton* BtAlterar = nullptr;
    QPushButton* BtExcluir = nullptr;

protected:
    struct Definicao
    {
        QString titulo;      // of the list's group
        fb::Query* lista = nullptr;
        QString chave;       // key column
        QString campoNome;   // the name column, the form's nome_anterior
        QList<ui::Column> colunas;
        QString dicaInserir, dicaAlterar, dicaExcluir;
        int chaveReservada = -10;  // the key the list never shows
        int linhaFiltro = 1;       // the statement's line that holds the filter
    };
    TFrRegistro(QWidget* parent, const Definicao& def);

    // A search field under its caption in " Pesquisa Seletiva "; Enter in it refreshes.
    void adiciona_pesquisa(const QString& legenda, QLineEdit* campo);
    // The "Nome:" search field most lists have (EdNome, upper case, at most 50), keeping
    // the rows whose column contains its text.
    QLineEdit* adiciona_pesquisa_nome(const QString& coluna = QStringLiteral("nome"));
    // Exclusive choices of order beside "Total:", the first chosen at start; choosing one
    // refreshes. Each puts its order line ("order by cfop") on the statement's line after
    // the filter.
    struct Ordem
    {
        QString nome, legenda, linha;
    };
    QList<QRadioButton*> adiciona_ordem(const QList<Ordem>& ordens);
    // The conditions of the search fields (the "Nome:" field's own is added by the base).
    virtual void monta_filtro(TFiltro&) {}
    virtual TFCad_Registro* formulario() = 0;
    // Deletes the row with this key, with the registry's own checks and question.
    virtual void exclui(int chave) = 0;

    // Key of the current row; -1 when there is none.
    int chave_atual() const;
    // Whether a check query, whose one parameter is the key, finds any row (records that
    // keep a record from deletion). A database error is shown; nothing is known then.
    std::optional<bool> tem_associacoes(fb::Query& verifica, int chave);
    // Runs the delete statement (one parameter, the key), commits and refreshes the list;
    // false, with the database's text shown, when it failed.
    bool apaga(fb::Query& Qy_del, int chave);
    // The deletion most registries share: when the check query finds the record in use,
    // `emUso` is told and nothing happens; otherwise, on Yes to `pergunta`, apaga. A null
    // check query checks nothing. True when the record was deleted.
    bool exclui_registro(int chave, fb::Query* verifica, const QString& emUso, const QString& pergunta,
                         fb::Query& Qy_del);

    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    Definicao m_def;
    QFormLayout* m_pesquisa = nullptr;
    QList<QPair<QRadioButton*, QString>> m_ordens;
    QLineEdit* m_pesquisaNome = nullptr;
    QString m_colunaNome;
};
