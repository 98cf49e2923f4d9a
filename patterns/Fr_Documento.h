#pragma once
// The list frame every document kind (sales and purchase invoices and orders) shows in
// the main window, on the list frames' skeleton (Fr_Lista). The search fields (lookups,
// a pair of dates, a number) carry their own conditions. Inserting and altering open the
// kind's entry window, which reads the document again by its key, not from a row that
// may be stale (one deleted meanwhile opens nothing, and the refreshed list no longer
// shows it); deleting asks and runs the kind's deletion as one unit. A kind may refuse
// or prepare the alteration or deletion of a given document (prepara_alteracao,
// prepara_exclusao).
#include "patterns/Fr_Lista.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class TFCad_Documento;
namespace documento {
class TDocumento;
}
namespace ui {
class DateEdit;
class LookupBox;
} // namespace ui

class TFrDocumento : public TFrLista
{
    Q_OBJECT
public:
    void BtinserirClick() final;
    void BtAlterarClick() final;
    void BtExcluirClick() final;

protected:
    struct Definicao
    {
        QString titulo{};              // of the list's group
        fb::Query* lista = nullptr;    // the list (reading transaction): slots {filtro}, {ordem}
        fb::Query* contagem = nullptr; // select count(*) over the same from and where, slot {filtro}
        QString chave{};               // key column of the list's rows ("COD_NOTA")
        QList<ui::Column> colunas{};
        QString dicaInserir{}, dicaAlterar{}, dicaExcluir{};
        // The kind's entry window (its one instance), which inserts and alters.
        std::function<TFCad_Documento*()> janela{};
        documento::TDocumento* documento = nullptr; // deletes
        QString perguntaExclusao{};                 // "Você realmente deseja excluir ...?"
    };
    TFrDocumento(QWidget* parent, const Definicao& def);

    // Tells why the kind's document `chave` can no longer be altered or deleted
    // (documento::Definicao::recusa); true when so, and nothing opens or is asked.
    bool recusa(int chave);
    // Before the entry window opens on document `chave`: false refuses it (the kind has
    // told the user why), true lets it open, after any work the kind does first.
    virtual bool prepara_alteracao(int /*chave*/) { return true; }
    // After the window on document `chave` closed, or did not open (`abriu` false: the
    // document is gone or could not be read).
    virtual void apos_alteracao(int /*chave*/, bool /*abriu*/) {}
    // Before the question whether to delete document `chave`: false refuses it (told by
    // the kind).
    virtual bool prepara_exclusao(int /*chave*/) { return true; }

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

private:
    void condicoes(TFiltro& filtro) final;

    Definicao m_def;
    QList<std::function<void(TFiltro&)>> m_condicoes;
};
