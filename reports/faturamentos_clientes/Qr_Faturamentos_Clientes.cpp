/*
 * Builds the customer billing report in two passes. The first query sums each customer's month and
 * year-to-date billing, keyed by customer code. The second lists the customers, narrowed to one
 * representative when one is chosen, and each customer takes its sums from the hash. The nao flag
 * can drop customers with no billing in the year. The lines are sorted by the year's value, and
 * the totals count only the lines printed.
 */
#include "reports/faturamentos_clientes/Qr_Faturamentos_Clientes.h"

#include "reports/Dm_Relatorios.h"

#include <algorithm>

namespace relatorio {

Resultado faturamentos_clientes(const Valores& p, bool com_ipi)
{
    const QString texto = p.texto(QStringLiteral("mes"));
    const QDate mes = p.data(QStringLiteral("mes"));
    // A negative key means no representative was chosen, so the representative condition and its
    // binding are both left out.
    const int representante = p.chave(QStringLiteral("representante"));
    const bool nao = p.marca(QStringLiteral("nao"));

    fb::Query& f = DmRelatorios->Qy_faturamentos_clientes;
    f.close();
    TDmRelatorios::base_preco(f, com_ipi);
    f.clearParams();
    f.setDate("mes1", mes);
    // The year span runs from 1 January up to the end of the chosen month, as in the product
    // report.
    f.setDate("data1", QDate(mes.year(), 1, 1));
    f.setDate("data2", fim_do_mes(mes));
    const QHash<int, QList<double>> valores =
        TDmRelatorios::por_chave(f, {QStringLiteral("VALOR_MES"), QStringLiteral("VALOR_ANO")},
                                QStringLiteral("Somando o faturamento por cliente..."));

    fb::Query& q = DmRelatorios->Qy_clientes;
    q.close();
    TDmRelatorios::condicao(q, QStringLiteral("representante"), representante >= 0,
                            QStringLiteral("and c.cod_representante = :cod_representante"));
    q.clearParams();
    if (representante >= 0)
        q.setInt("cod_representante", representante);
    TDmRelatorios::abre(q, QStringLiteral("Lendo os clientes..."));

    Dados d;
    d.titulo = QStringLiteral("Relatório de faturamento acumulado por cliente");
    d.parametros = {QStringLiteral("Relatório de faturamento acumulado por cliente   -   Mês: %1").arg(texto)};
    d.paisagem = true;
    const QString dinheiro = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("Cliente"), 300},
                 {QStringLiteral("Cidade"), 170},
                 {QStringLiteral("UF"), 25},
                 {QStringLiteral("Representante"), 200},
                 {QStringLiteral("Valor Mês"), 110, dinheiro, true},
                 {QStringLiteral("Valor Ano"), 110, dinheiro, true}};
    Grupo g;
    Soma total_mes, total_ano;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        // A customer missing from the hash gets zeros for both values.
        const QList<double> v = valores.value(q.value("COD_CLIENTE").toInt(), {0, 0});
        const double valor_mes = v[0], valor_ano = v[1];
        // The test keeps only positive year values, so with nao set, negative year values are
        // dropped as well as zero ones. Skipped customers also stay out of both totals.
        if (nao && !(valor_ano > 0))
            continue;
        total_mes.add(valor_mes);
        total_ano.add(valor_ano);
        g.linhas.append({q.value("CLIENTE").toString(), q.value("CIDADE").toString(), q.value("ESTADO").toString(),
                         q.value("REPRESENTANTE").toString(), valor_mes, valor_ano});
    }
    q.close();
    // By the year's value, the customers' name order kept among equals.
    std::stable_sort(g.linhas.begin(), g.linhas.end(),
                     [](const QVariantList& a, const QVariantList& b) { return a[5].toDouble() > b[5].toDouble(); });
    d.grupos = {g};
    d.totais = {{QStringLiteral("Valores Totais:"),
                 {QVariant(), QVariant(), QVariant(), QVariant(), total_mes.valor(), total_ano.valor()}}};
    Resultado r;
    r.saidas = {d};
    return r;
}

} // namespace relatorio
