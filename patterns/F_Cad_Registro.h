#pragma once
// The modal edit form every registry uses to insert and alter one record, and the few
// helpers its confirm sequence is made of (also used by the shell's set-up windows).
#include "patterns/Campos.h"
#include "platform/ui/FormKeys.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace fb {
class Query;
class Transaction;
}

class QHBoxLayout;
class QPushButton;

namespace registro {

// The confirm and back buttons of an edit window, right-aligned in one row. Neither is a
// default button: Enter is the form keys' business (it moves on, and only clicks a focused
// button).
QHBoxLayout* linha_de_botoes(QPushButton* confirmar, QPushButton* voltar);

// The emptying every form shares, each field under `root` by the rule of its kind
// (campos::limpa): text, masked, document and date fields and memos empty; numeric fields
// 0; lookups -1 (nothing chosen); combo boxes with no item chosen; check boxes unchecked.
void limpa_controles(QWidget* root);

// A failed check: brings the control's page to the front, puts the focus in it and
// tells why. The focus goes first, so it is back in the control when the box closes.
void falha(QWidget* campo, const QString& mensagem);

// Runs a registry write in the update transaction and commits it. A database error is
// shown with the client's own text and nothing is committed; false then.
bool grava(QWidget* parent, const std::function<void()>& escrita);

// Every text of the fields under `root` can be stored (the database holds ISO8859_1 text
// only); the first that cannot is told at its field, naming the field and the character.
bool textos_gravaveis(QWidget* root);

// The caption shown before a field (its label in the layout), plus the title of the
// group it sits in when that is not `root`; a field without a label is named by its
// group's title alone, and only one in no group by its object name.
QString legenda(QWidget* campo, QWidget* root);

// Opens a select whose parameters are set and tells whether it found any row (a
// duplicate, an association). A database error is shown with the client's text; nullopt.
std::optional<bool> encontra(QWidget* parent, fb::Query& consulta);

// A field of a form, named as the code knows it.
template <typename W>
W* campo(QWidget* parent, const char* nome)
{
    auto* w = new W(parent);
    w->setObjectName(nome);
    return w;
}
// A text field in capitals, at most `tamanho` characters.
QLineEdit* maiusculas(QWidget* parent, const char* nome, int tamanho);

// The main window, owner of every secondary window (null before it exists, and once it
// is gone). The main window names itself when it is created.
QWidget* janela_principal();
void define_janela_principal(QWidget* janela);

// The one instance of a window class: created on first use, owned by the main window
// (so it goes with it), reused afterwards.
template <typename F>
F* instancia()
{
    static QPointer<F> form;
    if (!form)
        form = new F(janela_principal());
    return form;
}

} // namespace registro

class TFCad_Registro : public QDialog
{
    Q_OBJECT
public:
    int cod_registro = -1; // key of the record being altered
    int cod_gravado = -1;  // key of the record the last confirm wrote (an insert's own)
    QString nome_anterior; // its name when the form was opened for alteration
    bool fecha_apos_inserir = false;
    bool gravou = false; // the last confirm wrote the record

    QGroupBox* GrDados = nullptr; // the form's fields go here
    QPushButton* BtConfirmar = nullptr;
    QPushButton* BtVoltar = nullptr;

    // The mode is the confirm button's caption. `colunaNome` is the column nome_anterior
    // comes from, read again with the record when another user changed it.
    bool insercao() const;
    void modo_insercao(bool fechaAposInserir);
    void modo_alteracao(int cod, const QString& nome, const QString& colunaNome = {});

    // Alteration of the record whose key (gravacao.chave) is `cod`, in the table the
    // alteration's update writes: the record is read by its key now, as stored, since a
    // list's row may be older than another user's write, and the form loaded from it.
    // False, told, when it is gone or cannot be read.
    bool abre_alteracao(int cod, const QString& colunaNome);

    // Every control from a row holding the record's columns, read by its key: by default,
    // the bound fields. The row's values are kept: confirming an alteration writes only
    // if the columns it writes still hold them (see BtConfirmarClick).
    virtual void carrega(fb::Query& registro);

    void limpa_campos();
    void BtConfirmarClick();

protected:
    struct Botao
    {
        QString nome, texto, dica;
    };
    TFCad_Registro(QWidget* parent, const QString& caption, const QString& grupo, const Botao& voltar,
                   ui::FormKeyOptions teclas = {});

    // The statements the default write fills: the insert, which returns the new key, and
    // the update, whose parameter `chave` takes the altered record's key.
    struct Gravacao
    {
        fb::Query* insercao = nullptr;
        fb::Query* alteracao = nullptr;
        QString chave{};
    };
    Gravacao gravacao;
    // The form's fields and their columns, named once: loaded, written and emptied by it.
    campos::Tabela campos;

    // The form's own defaults, after the common emptying.
    virtual void padroes() {}
    // The emptied form is ready for a new record: on showing for insertion, and after an
    // insertion when the form stays open.
    virtual void nova_insercao() {}
    // The checks in order; a failed one calls registro::falha and returns false.
    virtual bool valida() = 0;
    // Fills the parameters of the insert or the update from the controls and gives it
    // back: by default, `gravacao`'s statement from the bound fields. The confirm runs it
    // as the write of one record: an update that finds no row (another user deleted the
    // record meanwhile) fails with the database's refusal.
    virtual fb::Query& escrita(bool insercao);
    virtual QString mensagem_insercao() const = 0;
    // Right after a confirm has written and committed, before the form closes or empties.
    virtual void apos_gravar() {}
    // The duplicate-name check (Qy_existe with :nome_ex and :nome_novo): no other record
    // may bear the typed name; in alteration the record keeps its own. Told at the field.
    bool nome_livre(QLineEdit* campo, fb::Query& Qy_existe);
    // The same for any unique column: `existe` takes the previous value (or, in insertion,
    // one no record holds) and then the new one, in the order its statement names them.
    bool valor_livre(QWidget* campo, fb::Query& existe, const QVariant& anterior, const QVariant& novo,
                     const QString& mensagem);
    // However the form closes.
    virtual void FormClose() {}
    // The field that takes the focus when the form opens: EdNome.
    virtual QWidget* campo_inicial() const;

    // Tab order: the given fields, then BtConfirmar and BtVoltar.
    void ordem_tab(const QList<QWidget*>& campos);

    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    // In the write's transaction, before the alteration's update: locks the record and
    // compares the columns the update writes with the values it was loaded with. A column
    // under campos::Regra::Ajuste takes the stored amount plus the change typed instead.
    // Throws when another user changed any other since; a record gone is left to the
    // update, which tells it.
    void confere(fb::Query& escrita);
    // Another user's change: told, and on Yes the record is loaded again as stored.
    void alterado_por_outro();
    // The statement reading the record by its key, every column, in `tr`; `bloqueia`
    // locks it until tr ends (at once failing when another transaction holds it).
    std::unique_ptr<fb::Query> leitura(fb::Transaction& tr, bool bloqueia);

    bool m_lido_valido = false;      // loaded from a record: its values can be compared
    QString m_colunaNome;            // see modo_alteracao
    QHash<QString, QVariant> m_lido; // its columns as loaded, by upper-case name
};
