#pragma once
// The data side every document kind (sales and purchase invoices and orders) shares:
// its document transaction, the working key of an unsaved document, the item operations
// with their stock movements, the first save, the alteration, the abandonment and the
// deletion. The kind gives its statements in a Definicao; the windows call TDocumento.
//
// Rules kept for every kind:
// - Header and item writes, the item grid and the sums run in the document transaction;
//   the number check and the number proposal read committed rows (the reading transaction).
// - Items of an unsaved document carry kChaveTrabalho. They are never committed with it:
//   the first save re-points them before its one commit, and abandoning rolls them back.
// - Each item operation, the first save, the alteration and the deletion is whole: a
//   failure leaves the transaction as it was before the call.
// - A stock movement locks the product row until the document is confirmed or abandoned.
// Every method throws fb::Error with the client's text; callers show it.
#include "core/InvoiceAmounts.h"
#include "platform/fb/Fb.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace documento {

// The key the items of a document not yet saved carry.
inline constexpr int kChaveTrabalho = -1;

// Which price option a document's amounts follow: the sales' or the purchases'.
enum class Lado { Venda, Compra };

// The option of that side now ("prices include IPI"), as the connection's owner of the
// options holds it (db::OpcoesPreco): asked at each computation, so a changed option shows
// at once; false without a connection.
bool com_ipi(Lado lado);
// Tests fix the options here without writing them: while set, each function answers for
// its side; empty functions give the connection's again.
void define_opcoes_preco(std::function<bool()> com_ipi1, std::function<bool()> com_ipi2);

// What an item does to its product's stock: orders nothing, sales take out, purchases put in.
enum class Estoque { Nenhum = 0, Sai = -1, Entra = 1 };

// One item line, as the item window or the order passage gives it.
struct Item
{
    int cod_produto = -1;
    double quantidade = 0, preco = 0, ipi = 0, insumos = 0;
    QString medida{}, st{}, cf{}, ordem_compra{}, op{}; // op: orders only
};

// Sets the item's values on the parameters the statement names (COD_PRODUTO, QUANTIDADE,
// PRECO, IPI, INSUMOS, MEDIDA, ST, CF, ORDEM_COMPRA, OP); the others are left alone.
void preenche_item(fb::Query& q, const Item& item);
// The current row of an item query as an item; a column the row lacks (OP on invoices)
// stays empty.
Item le_item(fb::Query& q);

// The item statements of a kind, from its items' table and the column pointing at the
// document (`chave`); the columns are those preenche_item fills, OP on orders alone.
// Insert (returning COD_ITEM), update and delete by COD_ITEM; the re-pointing of an
// unsaved document's items to its new key (:novo_cod, Definicao::repoe_itens).
QString sql_insere_item(const QString& itens, const QString& chave, bool com_op);
QString sql_altera_item(const QString& itens, const QString& chave, bool com_op);
QString sql_apaga_item(const QString& itens);
QString sql_repoe_itens(const QString& itens, const QString& chave);

// A document kind's statements. Parameters are named as the columns; `chave` names the
// header's key and the items' column that points at it.
struct Definicao
{
    fb::Transaction* transacao = nullptr; // the document transaction
    Lado lado = Lado::Venda;
    QString chave{}; // "cod_nota" / "cod_pedido"
    Estoque estoque = Estoque::Nenhum;
    fb::Query* le = nullptr;                 // the header by :<chave> (in transacao)
    fb::Query* insere = nullptr;             // insert ... returning <chave>
    fb::Query* altera = nullptr;             // update ... where <chave>=:<chave>
    fb::Query* repoe_itens = nullptr;        // update <items> set <chave>=:novo_cod where <chave>=:<chave>
    fb::Query* existe = nullptr;             // :<chave>, :num_..._novo, :cod_empresa [, the partner] (reading)
    fb::Query* proximo = nullptr;            // :cod_empresa -> one column, null when none (reading)
    fb::Query* itens = nullptr;              // the item grid: :<chave>, in cod_item order
    fb::Query* totais_com_ipi = nullptr;     // the item sums when prices include IPI
    fb::Query* totais_sem_ipi = nullptr;     // ... when they do not
    fb::Query* insere_item = nullptr;        // insert ... returning cod_item
    fb::Query* altera_item = nullptr;        // update ... where cod_item=:cod_item
    fb::Query* apaga_item = nullptr;         // delete ... where cod_item=:cod_item
    fb::Query* le_item = nullptr;            // select * from <items> where cod_item=:cod_item
    fb::Query* move_estoque = nullptr;       // adds :quantidade to :cod_produto (null: no stock)
    fb::Query* itens_do_documento = nullptr; // cod_produto, quantidade of :<chave>
    fb::Query* apaga_itens = nullptr;        // the items of :<chave>
    fb::Query* apaga = nullptr;              // the header :<chave>
    QList<fb::Query*> desvincula{};          // documents pointing at this one -> -1 (:<chave>), in transacao
    fb::Query* apaga_restos = nullptr;       // committed working-key items, in its own transaction
                                             // (purchases' safety net; null for sales)
    // What decides whether document :<chave> may still be altered or deleted (one integer
    // column; no row reads as 0): `estado` as committed (reading), `trava_estado` locked in
    // transacao until the write commits. `recusa` tells why a document in that state cannot
    // change, empty when it can; -1 is the state another user holds locked.
    fb::Query* estado = nullptr;
    fb::Query* trava_estado = nullptr;
    std::function<QString(int estado)> recusa{};
};

class TDocumento
{
public:
    // Why document `cod` can no longer be altered or deleted, as committed now; empty when
    // it can (Definicao::recusa).
    QString recusa(int cod) const;

    explicit TDocumento(Definicao def);

    const Definicao& def() const { return m_def; }
    fb::Transaction& transacao() const { return *m_def.transacao; }

    // The item sums of document `cod` (kChaveTrabalho while unsaved), with the price option
    // read now; a document without items gives 0 in all four.
    core::TotaisItens totais(int cod) const;

    // Inserts an item into document `cod` and moves its stock; returns its COD_ITEM.
    int insere_item(int cod, const Item& item);
    // Alters an item: stock back to the product and quantity it holds (read by cod_item in
    // the document transaction), stock out of the new one, the row updated (pointing at `cod`).
    void altera_item(int cod_item, int cod, const Item& item);
    // Deletes an item, returning its stock.
    void apaga_item(int cod_item);

    // Opens def().le on document `cod`; false when it does not exist (deleted meanwhile).
    bool le(int cod);

    // The number the company's next document would take; nullopt when it has none.
    std::optional<int> proximo_numero(int cod_empresa);
    // Whether another committed document of the company (not `cod`) has this number. A
    // check that names a further parameter (a purchase invoice's :cod_fornecedor: its number
    // is the supplier's) gets `cod_parceiro` there.
    bool numero_usado(int cod, int numero, int cod_empresa, int cod_parceiro = -1);

    // The first save: `preenche` sets the header's parameters on def().insere; the header
    // is inserted, the working-key items re-pointed to its new key, and the transaction
    // committed once. Returns the new key. On failure nothing of the save remains: the
    // items and their stock movements stay pending as they were.
    int grava_novo(const std::function<void(fb::Query&)>& preenche);
    // Work the next first save also does inside its one transaction, given the new key,
    // after the header and items and before the commit (an order passed into this invoice
    // is marked with it). Its failure fails the save. It waits for a retry after a failed
    // save; a successful save, abandona() and exclui() drop it.
    void ao_gravar_novo(std::function<void(int novo)> f) { m_ao_gravar_novo = std::move(f); }
    // Saves the header of document `cod` (which must still exist) with the items' and
    // stock's pending work, in one commit.
    void grava_alteracao(int cod, const std::function<void(fb::Query&)>& preenche);

    // Undoes everything pending in the document transaction (the window closes
    // unconfirmed), then clears committed working-key leftovers when the kind has them.
    void abandona();

    // Deletes document `cod`: stock returned item by item, the documents pointing at it
    // unlinked, its items and header deleted, one commit. Anything pending in the document
    // transaction is rolled back first. A failure changes nothing.
    void exclui(int cod);

private:
    // Throws fb::Error with the kind's reason when document `cod` can no longer change,
    // holding what decides it in the document transaction.
    void recusa_escrita(int cod);

    void move_estoque(int cod_produto, double quantidade);
    struct Guardado
    {
        int cod_produto;
        double quantidade;
    };
    Guardado le_guardado(int cod_item);

    Definicao m_def;
    std::function<void(int)> m_ao_gravar_novo;
};

} // namespace documento
