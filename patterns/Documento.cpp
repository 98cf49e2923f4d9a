/*
 * Carries out a document kind's data work through the statements its Definicao supplies. Each item
 * insert, change and delete opens a savepoint in the document transaction, writes the item row and
 * moves stock by the kind's sign. It releases the savepoint only after every earlier step has
 * returned. The first save inserts the header, re-points the working-key items, runs any pending
 * ao_gravar_novo work and then commits. An alteration runs the refusal check before writing;
 * abandona rolls back and then clears leftovers in their own transaction; exclui rolls back and
 * then deletes everything under one WriteGuard.
 */
#include "patterns/Documento.h"

#include "db/Dm_Conexao.h"
#include "db/Escrita.h"

#include <utility>

namespace documento {

namespace {

// Both sides share one function-local static pair, so define_opcoes_preco writes the same objects
// com_ipi reads. They start empty and last for the program's lifetime.
std::function<bool()>& opcao(Lado lado)
{
    static std::function<bool()> venda, compra;
    return lado == Lado::Venda ? venda : compra;
}

} // namespace

// Passing empty functions brings back the connection's answer, because com_ipi tests each function
// for emptiness before calling it.
void define_opcoes_preco(std::function<bool()> com_ipi1, std::function<bool()> com_ipi2)
{
    opcao(Lado::Venda) = std::move(com_ipi1);
    opcao(Lado::Compra) = std::move(com_ipi2);
}

bool com_ipi(Lado lado)
{
    // A set override answers for its side even when no connection exists.
    if (const auto& f = opcao(lado))
        return f();
    // With no DmConexao both sides read as false.
    if (!DmConexao)
        return false;
    // Read on every call and never cached, so a changed option shows in the next computation.
    const db::Precos& p = DmConexao->opcoes_preco.atuais();
    return lado == Lado::Venda ? p.venda : p.compra;
}

void preenche_item(fb::Query& q, const Item& item)
{
    // Goes by the statement's own parameter names, so one function serves both insert and update,
    // with or without OP. Names are compared upper-cased (":cod_produto" matches COD_PRODUTO), and
    // the original spelling goes back to the setter. Unmatched names, such as the document key and
    // cod_item, are left for the caller to bind.
    for (const QString& nome : q.paramNames()) {
        const QString n = nome.toUpper();
        if (n == QLatin1String("COD_PRODUTO"))
            q.setInt(nome, item.cod_produto);
        else if (n == QLatin1String("QUANTIDADE"))
            q.setDouble(nome, item.quantidade);
        else if (n == QLatin1String("PRECO"))
            q.setDouble(nome, item.preco);
        else if (n == QLatin1String("IPI"))
            q.setDouble(nome, item.ipi);
        else if (n == QLatin1String("INSUMOS"))
            q.setDouble(nome, item.insumos);
        else if (n == QLatin1String("MEDIDA"))
            q.setText(nome, item.medida);
        else if (n == QLatin1String("ST"))
            q.setText(nome, item.st);
        else if (n == QLatin1String("CF"))
            q.setText(nome, item.cf);
        else if (n == QLatin1String("ORDEM_COMPRA"))
            q.setText(nome, item.ordem_compra);
        else if (n == QLatin1String("OP"))
            q.setText(nome, item.op);
    }
}

Item le_item(fb::Query& q)
{
    // Only the text columns are checked with fieldIndex, so a missing one reads as an empty
    // string; the numeric columns are read directly and must be present.
    auto texto = [&q](const char* coluna) {
        const QString c = QString::fromLatin1(coluna);
        return q.fieldIndex(c) == -1 ? QString() : q.asString(c);
    };
    Item i;
    i.cod_produto = q.asInt(QStringLiteral("COD_PRODUTO"));
    i.quantidade = q.asDouble(QStringLiteral("QUANTIDADE"));
    i.preco = q.asDouble(QStringLiteral("PRECO"));
    i.ipi = q.asDouble(QStringLiteral("IPI"));
    i.insumos = q.asDouble(QStringLiteral("INSUMOS"));
    i.medida = texto("MEDIDA");
    i.st = texto("ST");
    i.cf = texto("CF");
    i.ordem_compra = texto("ORDEM_COMPRA");
    i.op = texto("OP");
    return i;
}

TDocumento::TDocumento(Definicao def) : m_def(std::move(def)) {}

core::TotaisItens TDocumento::totais(int cod) const
{
    // Chooses the sums statement from the option read now. A purchase with the purchases' option
    // set uses totais_com_ipi. The chosen query is bound, opened and closed within this call.
    fb::Query& q = *(com_ipi(m_def.lado) ? m_def.totais_com_ipi : m_def.totais_sem_ipi);
    q.setInt(m_def.chave, cod);
    q.open();
    core::TotaisItens t;
    // With no row, t stays as it was constructed.
    if (!q.isEmpty()) {
        t.total = q.asDouble("total");
        t.total_ipi = q.asDouble("total_ipi");
        t.insumos_total = q.asDouble("insumos_total");
        t.valor_venda_total = q.asDouble("valor_venda_total");
    }
    q.close();
    return t;
}

void TDocumento::move_estoque(int cod_produto, double quantidade)
{
    // Returns without writing when the kind has no statement or has Estoque::Nenhum, so callers
    // can call it unconditionally.
    if (!m_def.move_estoque || m_def.estoque == Estoque::Nenhum)
        return;
    fb::Query& q = *m_def.move_estoque;
    // The quantity arrives already signed: positive adds to stock and negative takes out.
    q.setDouble("quantidade", quantidade);
    q.setInt("cod_produto", cod_produto);
    // A product row that is gone fails the whole operation: the item would move nothing.
    q.executeOne();
}

TDocumento::Guardado TDocumento::le_guardado(int cod_item)
{
    fb::Query& q = *m_def.le_item;
    q.setInt("cod_item", cod_item);
    q.open();
    // The query is closed before throwing, so its next use starts from a closed query, as on the
    // normal path.
    if (q.isEmpty()) {
        q.close();
        throw fb::Error(QStringLiteral("O registro não existe mais."));
    }
    const Guardado g{q.asInt("cod_produto"), q.asDouble("quantidade")};
    q.close();
    return g;
}

int TDocumento::insere_item(int cod, const Item& item)
{
    // Uses the enum's value as a multiplier: Sai gives -1, Entra +1 and Nenhum 0. Selling 3 units
    // therefore moves -3.
    const double sinal = double(int(m_def.estoque));
    fb::Savepoint sp(transacao());
    fb::Query& q = *m_def.insere_item;
    preenche_item(q, item);
    q.setInt(m_def.chave, cod);
    q.execute();
    // The new key comes from the insert's returning clause.
    const int cod_item = q.asInt("cod_item");
    // The stock moves after the row is written, so an insert that throws moves no stock.
    move_estoque(item.cod_produto, sinal * item.quantidade);
    sp.release();
    return cod_item;
}

void TDocumento::altera_item(int cod_item, int cod, const Item& item)
{
    const double sinal = double(int(m_def.estoque));
    fb::Savepoint sp(transacao());
    // What the row holds now, not what a grid showed: another window may have changed it.
    const Guardado antes = le_guardado(cod_item);
    // The old quantity goes back before the new one comes out. For the same product both steps
    // touch one row: a sale item changed from 5 to 3 moves +5 then -3, a net +2.
    move_estoque(antes.cod_produto, -sinal * antes.quantidade);
    move_estoque(item.cod_produto, sinal * item.quantidade);
    fb::Query& q = *m_def.altera_item;
    preenche_item(q, item);
    q.setInt(m_def.chave, cod);
    // Bound after preenche_item, which leaves cod_item and the key alone.
    q.setInt("cod_item", cod_item);
    q.executeOne();
    sp.release();
}

void TDocumento::apaga_item(int cod_item)
{
    const double sinal = double(int(m_def.estoque));
    fb::Savepoint sp(transacao());
    // If the row is already gone, le_guardado throws before any stock moves.
    const Guardado antes = le_guardado(cod_item);
    move_estoque(antes.cod_produto, -sinal * antes.quantidade);
    fb::Query& q = *m_def.apaga_item;
    q.setInt("cod_item", cod_item);
    q.executeOne();
    sp.release();
}

bool TDocumento::le(int cod)
{
    // On success the query stays open so the caller can read the header row; modo_alteracao closes
    // it.
    fb::Query& q = *m_def.le;
    q.setInt(m_def.chave, cod);
    q.open();
    return !q.isEmpty();
}

std::optional<int> TDocumento::proximo_numero(int cod_empresa)
{
    fb::Query& q = *m_def.proximo;
    q.setInt("cod_empresa", cod_empresa);
    q.open();
    std::optional<int> n;
    // Both an empty result and a null value (the company has no documents yet) give nullopt.
    if (!q.isEmpty() && !q.value(0).isNull())
        n = q.value(0).toInt();
    q.close();
    return n;
}

bool TDocumento::numero_usado(int cod, int numero, int cod_empresa, int cod_parceiro)
{
    fb::Query& q = *m_def.existe;
    // Binds each parameter by name: the key gets cod, cod_empresa gets the company, any name
    // starting with num_ gets the number, and every other name gets cod_parceiro. A purchase
    // check's :cod_fornecedor therefore receives the partner.
    for (const QString& nome : q.paramNames()) {
        if (nome.compare(m_def.chave, Qt::CaseInsensitive) == 0)
            q.setInt(nome, cod);
        else if (nome.compare(QLatin1String("cod_empresa"), Qt::CaseInsensitive) == 0)
            q.setInt(nome, cod_empresa);
        else if (nome.startsWith(QLatin1String("num_"), Qt::CaseInsensitive))
            q.setInt(nome, numero); // :num_nota_novo, :num_pedido_novo
        else
            q.setInt(nome, cod_parceiro);
    }
    q.open();
    const bool usado = !q.isEmpty();
    q.close();
    return usado;
}

int TDocumento::grava_novo(const std::function<void(fb::Query&)>& preenche)
{
    fb::Savepoint sp(transacao());
    fb::Query& ins = *m_def.insere;
    preenche(ins);
    ins.execute();
    // The new key is read from the insert's returning column, which is named like chave.
    const int novo = ins.asInt(m_def.chave);
    fb::Query& repoe = *m_def.repoe_itens;
    repoe.setInt("novo_cod", novo);
    // Binding the old key to kChaveTrabalho moves every working-key item in this transaction onto
    // the new header.
    repoe.setInt(m_def.chave, kChaveTrabalho);
    repoe.execute();
    // Runs before the release, so a throw from it ends the save before the commit.
    if (m_ao_gravar_novo)
        m_ao_gravar_novo(novo);
    sp.release();
    // The one commit: header and items become visible together, or not at all.
    transacao().commit();
    // Reached only after the commit. A failed save skips this line and keeps the callback for the
    // retry.
    m_ao_gravar_novo = nullptr;
    return novo;
}

namespace {

int le_estado(fb::Query& q, const QString& chave, int cod)
{
    // Closed first because the query may still be open from earlier use; it must be closed before
    // it is re-bound.
    q.close();
    q.setInt(chave, cod);
    q.open();
    // No row and a null value both read as 0, the state Definicao documents for "no row".
    const int estado = q.isEmpty() || q.value(0).isNull() ? 0 : q.value(0).toInt();
    q.close();
    return estado;
}

} // namespace

void TDocumento::recusa_escrita(int cod)
{
    if (!m_def.recusa || !m_def.trava_estado)
        return;
    int estado = -1;
    // Reads the state through the locking query inside the document transaction. A lock conflict
    // leaves estado at -1, which recusa turns into its reason; any other error is rethrown after
    // closing the query.
    try {
        estado = le_estado(*m_def.trava_estado, m_def.chave, cod);
    } catch (const fb::Error& e) {
        m_def.trava_estado->close();
        if (!e.isLockConflict())
            throw;
    }
    // An empty reason lets the write go ahead.
    const QString motivo = m_def.recusa(estado);
    if (!motivo.isEmpty())
        throw fb::Error(motivo);
}

QString TDocumento::recusa(int cod) const
{
    // Reads the committed state without a lock; kinds without the check never refuse.
    if (!m_def.recusa || !m_def.estado)
        return {};
    return m_def.recusa(le_estado(*m_def.estado, m_def.chave, cod));
}

void TDocumento::grava_alteracao(int cod, const std::function<void(fb::Query&)>& preenche)
{
    // Checked again at the write: the document may have changed state since it was opened.
    recusa_escrita(cod);
    // The savepoint opens after the refusal check, so a refused document throws before anything is
    // written.
    fb::Savepoint sp(transacao());
    fb::Query& up = *m_def.altera;
    preenche(up);
    up.setInt(m_def.chave, cod);
    up.executeOne();
    sp.release();
    // The commit also makes the earlier pending item and stock work permanent.
    transacao().commit();
}

void TDocumento::abandona()
{
    m_ao_gravar_novo = nullptr;
    transacao().rollback();
    // The cleanup runs after the rollback and in the query's own transaction, with its own commit.
    if (m_def.apaga_restos) {
        fb::Query& q = *m_def.apaga_restos;
        fb::WriteGuard w(q.transaction());
        q.setInt(m_def.chave, kChaveTrabalho);
        q.execute();
        w.commit();
    }
}

void TDocumento::exclui(int cod)
{
    const double sinal = double(int(m_def.estoque));
    m_ao_gravar_novo = nullptr;
    // Any pending item work is discarded before the deletion starts.
    transacao().rollback();
    fb::WriteGuard w(transacao());
    recusa_escrita(cod);
    // The items are read into a list and the query closed before any stock statement runs.
    QList<Guardado> itens;
    fb::Query& q = *m_def.itens_do_documento;
    q.setInt(m_def.chave, cod);
    q.open();
    for (bool ok = q.first(); ok; ok = q.next())
        itens.append({q.asInt("cod_produto"), q.asDouble("quantidade")});
    q.close();
    for (const Guardado& g : itens)
        move_estoque(g.cod_produto, -sinal * g.quantidade);
    // Documents that point at this one are unlinked before its items and header are deleted.
    for (fb::Query* d : m_def.desvincula) {
        d->setInt(m_def.chave, cod);
        d->execute();
    }
    m_def.apaga_itens->setInt(m_def.chave, cod);
    m_def.apaga_itens->execute();
    m_def.apaga->setInt(m_def.chave, cod);
    m_def.apaga->executeOne();
    w.commit();
}

namespace {

db::Escrita escrita_itens(const QString& itens, const QString& chave, bool com_op)
{
    // The document key comes first and is upper-cased. OP is appended only when com_op is set, and
    // COD_ITEM is the table key of the statement.
    QStringList colunas{chave.toUpper(), QStringLiteral("COD_PRODUTO"), QStringLiteral("QUANTIDADE"),
                        QStringLiteral("MEDIDA"),  QStringLiteral("PRECO"),       QStringLiteral("INSUMOS"),
                        QStringLiteral("IPI"),     QStringLiteral("ST"),          QStringLiteral("CF"),
                        QStringLiteral("ORDEM_COMPRA")};
    if (com_op)
        colunas << QStringLiteral("OP");
    return {.tabela = itens, .colunas = colunas, .chave = QStringLiteral("COD_ITEM")};
}

} // namespace

QString sql_insere_item(const QString& itens, const QString& chave, bool com_op)
{
    return db::insercao(escrita_itens(itens, chave, com_op));
}

QString sql_altera_item(const QString& itens, const QString& chave, bool com_op)
{
    return db::alteracao(escrita_itens(itens, chave, com_op));
}

QString sql_apaga_item(const QString& itens)
{
    return db::exclusao(itens, QStringLiteral("cod_item"));
}

QString sql_repoe_itens(const QString& itens, const QString& chave)
{
    // %2 is used three times. With a table T and chave cod_nota this yields "update T set
    // cod_nota=:novo_cod where cod_nota=:cod_nota".
    return QStringLiteral("update %1 set %2=:novo_cod where %2=:%2").arg(itens, chave);
}

} // namespace documento
