#pragma once
// The list frame every registry shows in the main window: the list with its count,
// the search fields, and the buttons that insert, alter and delete through the
// registry's edit form.
#include "patterns/Fr_Lista.h"

#include <optional>

class QLineEdit;
class TFCad_Registro;

class TFrRegistro : public TFrLista
{
    Q_OBJECT
public:
    // A registry whose form opens otherwise (the generic one) replaces the first two.
    void BtinserirClick() override;
    void BtAlterarClick() override;
    void BtExcluirClick() final;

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
    // The conditions of the search fields (the "Nome:" field's own is added by the base).
    virtual void monta_filtro(TFiltro&) {}
    virtual TFCad_Registro* formulario() = 0;
    // Deletes the row with this key by the definition's rule.
    virtual void exclui(int chave);

    // Whether a check query, whose one parameter is the key, finds any row (records that
    // keep a record from deletion). A database error is shown; nothing is known then.
    std::optional<bool> tem_associacoes(fb::Query& verifica, int chave);
    // Runs the delete statement (one parameter, the key), commits and refreshes the list;
    // false, with the database's text shown, when it failed.
    bool apaga(fb::Query& Qy_del, int chave);

private:
    void condicoes(TFiltro& filtro) final;

    Definicao m_def;
    QLineEdit* m_pesquisaNome = nullptr;
    QString m_colunaNome;
};
