/*
 * Builds data for report tests. insere runs one statement on the update transaction, commits it
 * and returns the first returned column, so every insert here ends with a returning clause. nota
 * writes an invoice with three installment slots and then its items, numbering invoices from a
 * counter that keeps rising for the life of the process. base fills companies, natures,
 * representatives, customers, products and invoices on its first call only, and returns their
 * keys. valor_nota adds an invoice's totals from the DmNotas queries to its freight, insurance and
 * other expenses.
 */
#include "Dados.h"

#include "db/Dm_Conexao.h"
#include "sales/notas/Dm_Notas.h"

namespace dados_teste {

int insere(const QString& sql)
{
    // The update transaction is committed after each statement, so every row is visible to later
    // reads.
    fb::Query q(DmConexao->Trans_Update, "insere", sql);
    q.execute();
    // Read before the commit; with several returned columns only the first is kept.
    const int cod = q.value(0).toInt();
    DmConexao->Trans_Update.commit();
    return cod;
}

namespace {

QString d(const QDate& x)
{
    // A valid date becomes a quoted 'yyyy-MM-dd' literal, and an invalid or default QDate becomes
    // null. Installments with no due date are therefore written as null.
    return x.isValid() ? "'" + x.toString("yyyy-MM-dd") + "'" : QStringLiteral("null");
}

} // namespace

void insere_itens(const QString& tabela, const QString& chave, int cod, const QList<Item>& itens)
{
    // One insert per item, with medida fixed to 'UN'. Numbers pass through QString::arg, so a
    // price of 10.10 is written as 10.1.
    for (const Item& i : itens)
        insere(QStringLiteral("insert into %1 (%2, cod_produto, quantidade, preco, ipi, insumos, medida)"
                              " values (%3, %4, %5, %6, %7, %8, 'UN') returning cod_item")
                   .arg(tabela, chave)
                   .arg(cod)
                   .arg(i.produto)
                   .arg(i.quantidade)
                   .arg(i.preco)
                   .arg(i.ipi)
                   .arg(i.insumos));
}

int nota(const Nota& n)
{
    // Starts at 1000 and is never reset, so num_nota differs across every invoice written in the
    // process.
    static int numero = 1000;
    QStringList v, p, pg;
    // There are always three installment slots. A slot beyond the sizes of venc, valor or pago
    // writes null, because venc.value(k) yields a default QDate that d turns into null. An invoice
    // with one installment therefore has nulls in slots 2 and 3.
    for (int k = 0; k < 3; ++k) {
        v << d(n.venc.value(k));
        p << (k < n.valor.size() ? QString::number(n.valor[k]) : QStringLiteral("null"));
        pg << (k < n.pago.size() ? "'" + n.pago[k] + "'" : QStringLiteral("null"));
    }
    // Each single arg call fills the lowest placeholder left, so the calls must follow the order
    // %1 to %13. The last call fills %14 to %22 with the three installment triples.
    const int cod = insere(
        QStringLiteral("insert into notas (cod_empresa, num_nota, cod_cliente, cod_natureza, data_emissao, valor_frete,"
                       " valor_seguro, outras_despesas, icms, base_reduzida_icms, valor_icms, comissao, faturas,"
                       " fatura1_venc, fatura1_valor, fatura1_pago, fatura2_venc, fatura2_valor, fatura2_pago,"
                       " fatura3_venc, fatura3_valor, fatura3_pago)"
                       " values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17, %18, %19,"
                       " %20, %21, %22) returning cod_nota")
            .arg(n.empresa)
            .arg(numero++)
            .arg(n.cliente < 0 ? QStringLiteral("null") : QString::number(n.cliente))
            .arg(n.natureza)
            .arg(d(n.emissao))
            .arg(n.frete)
            .arg(n.seguro)
            .arg(n.outras)
            .arg(n.icms)
            .arg(n.base_reduzida)
            .arg(n.valor_icms)
            .arg(n.comissao)
            .arg(n.faturas)
            .arg(v[0], p[0], pg[0], v[1], p[1], pg[1], v[2], p[2], pg[2]));
    // The items are written after the invoice, because they need the cod_nota it returned.
    insere_itens(QStringLiteral("itens"), QStringLiteral("cod_nota"), cod, n.itens);
    return cod;
}

const Base& base()
{
    // A static local initialised by a lambda: the rows are inserted once, on the first call, and
    // every later call returns the same keys.
    static Base b = [] {
        Base x{};
        x.empresa_a = insere("insert into empresas (nome) values ('FIRMA A') returning cod_empresa");
        x.empresa_b = insere("insert into empresas (nome) values ('FIRMA B') returning cod_empresa");
        x.venda =
            insere("insert into naturezas (cfop, natureza, venda) values (5101, 'VENDA', 'S') returning cod_natureza");
        x.remessa = insere(
            "insert into naturezas (cfop, natureza, venda) values (5949, 'REMESSA', 'N') returning cod_natureza");
        x.rep_ana =
            insere("insert into representantes (nome, comissao) values ('ANA REP', 5) returning cod_representante");
        x.rep_beto =
            insere("insert into representantes (nome, comissao) values ('BETO REP', 3) returning cod_representante");
        // A negative representative writes null, so CHARLIE has no representative.
        const auto cliente = [](const char* nome, const char* cidade, int rep, double comissao) {
            return insere(
                QStringLiteral("insert into clientes (nome, cidade, estado, cod_representante,"
                               " comissao_representante) values ('%1', '%2', 'SP', %3, %4) returning cod_cliente")
                    .arg(nome, cidade, rep < 0 ? QStringLiteral("null") : QString::number(rep))
                    .arg(comissao));
        };
        x.alfa = cliente("ALFA LTDA", "CAMPINAS", x.rep_ana, 5);
        x.bravo = cliente("BRAVO SA", "SANTOS", x.rep_beto, 3);
        x.charlie = cliente("CHARLIE ME", "SOROCABA", -1, 0);
        x.delta = cliente("DELTA EPP", "JUNDIAI", x.rep_ana, 5);
        const auto produto = [](const char* codigo, const char* nome) {
            return insere(
                QStringLiteral("insert into produtos (codigo, nome) values ('%1', '%2') returning cod_produto")
                    .arg(codigo, nome));
        };
        x.p1 = produto("A01", "PARAFUSO");
        x.p2 = produto("B02", "PORCA");
        x.p3 = produto("C03", "ARRUELA");
        x.p4 = produto("D04", "REBITE");

        // The first invoice below declares faturas 2 yet fills the third slot with 999. A report
        // that reads beyond faturas would therefore show that value.
        const QDate d5(2009, 3, 5), d1(2009, 3, 1);
        // The day 05/03/2009: two companies, with and without representative, a
        // non-sale one that never counts.
        nota({.cliente = x.alfa,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = d5,
              .frete = 10,
              .seguro = 2.5,
              .outras = 1.25,
              .base_reduzida = 0,
              .valor_icms = 18.36,
              .comissao = 4,
              .itens = {{x.p1, 10, 10.10, 10}, {x.p2, 3, 1.99, 0}},
              .faturas = 2,
              .venc = {QDate(2009, 4, 5), QDate(2009, 5, 5), QDate(2009, 6, 5)},
              .valor = {60, 50.33, 999},
              .pago = {"S", "N", "N"}});
        // CHARLIE, with no representative, has base_reduzida 70, a zero commission and one
        // installment whose pago is an empty string.
        nota({.cliente = x.charlie,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = d5,
              .base_reduzida = 70,
              .valor_icms = 7.77,
              .comissao = 0,
              .itens = {{x.p2, 7, 3.33, 5}},
              .faturas = 1,
              .venc = {QDate(2009, 4, 1)},
              .valor = {25},
              .pago = {""}});
        // Company B on the same day, with three installments of which only the third is paid.
        nota({.cliente = x.bravo,
              .empresa = x.empresa_b,
              .natureza = x.venda,
              .emissao = d5,
              .valor_icms = 3,
              .comissao = 3,
              .itens = {{x.p1, 1, 100, 0}},
              .faturas = 3,
              .venc = {QDate(2009, 3, 20), QDate(2009, 4, 20), QDate(2009, 5, 20)},
              .valor = {100, 50, 25},
              .pago = {"N", "N", "S"}});
        // Its nature has venda 'N', and the values are large (500 units, ICMS 50), so counting it
        // by mistake would show in any total.
        nota({.cliente = x.alfa,
              .empresa = x.empresa_a,
              .natureza = x.remessa,
              .emissao = d5,
              .valor_icms = 50,
              .itens = {{x.p1, 500, 1, 0}},
              .faturas = 1,
              .venc = {QDate(2009, 4, 5)},
              .valor = {500},
              .pago = {"N"}});
        // Earlier in the month, the first day of it, and earlier in the year and years.
        nota({.cliente = x.bravo,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = d1,
              .base_reduzida = 0,
              .valor_icms = 9.5,
              .comissao = 2,
              .itens = {{x.p2, 4, 12.5, 10}}});
        // Two items of p1 in one invoice, 2 × 20 and 1 × 30, and a freight of 7.
        nota({.cliente = x.alfa,
              .empresa = x.empresa_b,
              .natureza = x.venda,
              .emissao = QDate(2009, 2, 27),
              .frete = 7,
              .valor_icms = 1,
              .comissao = 4,
              .itens = {{x.p1, 2, 20, 0}, {x.p1, 1, 30, 0}}});
        // The last day of 2008, just before the year of the other dates.
        nota({.cliente = x.charlie,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = QDate(2008, 12, 31),
              .itens = {{x.p2, 9, 2, 0}}});
        nota({.cliente = x.bravo,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = QDate(2007, 6, 15),
              .itens = {{x.p1, 5, 8, 0}}});
        nota({.cliente = x.alfa,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = QDate(2006, 1, 10),
              .itens = {{x.p4, 8, 4, 0}}});
        // December: the month ends on the 31st and the next month is January.
        nota({.cliente = x.bravo,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = QDate(2009, 12, 31),
              .itens = {{x.p1, 1, 1000, 0}}});
        // The day after the December invoice, across the year boundary.
        nota({.cliente = x.alfa,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = QDate(2010, 1, 1),
              .itens = {{x.p2, 1, 777, 0}}});
        return x;
    }();
    return b;
}

ValorNota valor_nota(int cod_nota, bool com_ipi)
{
    // Qy_Totais1 is used when com_ipi is true and Qy_Totais2 otherwise. The query is closed before
    // the key is bound and again after reading, so the DmNotas queries are left closed.
    fb::Query& t = com_ipi ? DmNotas->Qy_Totais1 : DmNotas->Qy_Totais2;
    t.close();
    t.setInt("cod_nota", cod_nota);
    t.open();
    const double total = t.value("TOTAL").toDouble(), ipi = t.value("TOTAL_IPI").toDouble();
    t.close();
    const QStringList r = testsupport::AppFixture::rows(
        QStringLiteral("select coalesce(valor_frete, 0) + coalesce(valor_seguro, 0) + coalesce(outras_despesas, 0)"
                       " from notas where cod_nota = %1")
            .arg(cod_nota));
    // Returns the total plus the IPI plus the expenses, and the IPI alone. Nulls count as zero,
    // and a missing invoice adds 0. For the first base invoice the expenses add 10 + 2.5 + 1.25 =
    // 13.75.
    return {total + ipi + r.value(0).toDouble(), ipi};
}

} // namespace dados_teste
