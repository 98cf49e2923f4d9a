/*
 * Fills the slots of the reports' statements and reads them. base_preco puts the item expressions
 * from core::sql_item into whichever of {valor}, {ipi} and {preco} a statement holds, and condicao
 * fills or empties a condition slot. The name lookups and por_chave open, read and close a
 * statement within each call. abre and proxima report the step or row to relatorio before touching
 * the query, and interrompe and libera cancel, or clear the cancellation on, the connection's
 * database.
 */
#include "reports/Dm_Relatorios.h"

#include "core/InvoiceAmounts.h"
#include "reports/Relatorio.h"

TDmRelatorios* DmRelatorios = nullptr;

TDmRelatorios::TDmRelatorios(TDmConexao& conexao) : cx(conexao) {}

void TDmRelatorios::base_preco(fb::Query& q, bool com_ipi)
{
    const QString sql = q.sql().join('\n');
    // Only slots the statement's text names are set, so one call serves statements holding any
    // subset of the three.
    const auto poe = [&](const char* slot, const QString& texto) {
        if (sql.contains(QLatin1Char('{') + QLatin1String(slot) + QLatin1Char('}')))
            q.setSlot(QLatin1String(slot), texto);
    };
    // The same expressions as the invoice's own totals.
    const core::SqlItem item = core::sql_item(com_ipi, QStringLiteral("i"));
    poe("valor", item.total);
    poe("ipi", item.total_ipi);
    poe("preco", item.preco_sem_ipi);
}

void TDmRelatorios::condicao(fb::Query& q, const QString& slot, bool usa, const QString& texto)
{
    q.setSlot(slot, usa ? texto : QString());
}

namespace {

// NOME of the row a get-by-key statement reads; empty when there is none.
QString nome_por_chave(fb::Query& q, int chave)
{
    // Closed before the key is set, so a statement left open is read again with the new key.
    q.close();
    q.setInt("chave", chave);
    q.open();
    const QString nome = q.eof() ? QString() : q.value("NOME").toString();
    q.close();
    return nome;
}

} // namespace

QString TDmRelatorios::nome_empresa(int cod_empresa)
{
    // The static lookups go through the global DmRelatorios, which must be set before any call.
    return nome_por_chave(DmRelatorios->Qy_nome_empresa, cod_empresa);
}

QString TDmRelatorios::nome_representante(int cod_representante)
{
    return nome_por_chave(DmRelatorios->Qy_nome_representante, cod_representante);
}

QString TDmRelatorios::nome_cliente(int cod_cliente)
{
    return nome_por_chave(DmRelatorios->Qy_nome_cliente, cod_cliente);
}

QHash<int, QList<double>> TDmRelatorios::por_chave(fb::Query& q, const QStringList& colunas, const QString& etapa)
{
    QHash<int, QList<double>> r;
    abre(q, etapa);
    for (q.first(); !q.eof(); proxima(q)) {
        // Rows sharing a key append to the same list: with colunas {A, B} and two rows of key 7,
        // key 7 holds four values in row order.
        QList<double>& v = r[q.value(0).toInt()];
        for (const QString& c : colunas)
            v.append(q.value(c).toDouble());
    }
    q.close();
    return r;
}

void TDmRelatorios::abre(fb::Query& q, const QString& etapa)
{
    relatorio::etapa(etapa);
    q.open();
}

void TDmRelatorios::proxima(fb::Query& q)
{
    relatorio::linha();
    q.next();
}

void TDmRelatorios::interrompe()
{
    cx.Db.cancelRunning();
}

void TDmRelatorios::libera()
{
    cx.Db.clearCancel();
}
