/*
 * Builds the product billing report in two passes. The first query sums each product's value and
 * quantity for the month and for the year to date, keyed by product code. The second query lists
 * every product, and each product takes its four sums from that hash, or zeros when it had no
 * sales. The lines are then ordered by the year's value, and the four columns are totalled.
 */
#include "reports/faturamento_produtos/Qr_Faturamento_Produtos.h"

#include "reports/Dm_Relatorios.h"

#include <algorithm>
#include <array>

namespace relatorio {

Resultado faturamento_produtos(const Valores& p, bool com_ipi)
{
    const QString texto = p.texto(QStringLiteral("mes"));
    const QDate mes = p.data(QStringLiteral("mes"));

    fb::Query& f = DmRelatorios->Qy_faturamento_produtos;
    f.close();
    TDmRelatorios::base_preco(f, com_ipi);
    f.clearParams();
    // mes1 marks the month. data1 is 1 January of the same year, and data2 is the month's last
    // day. For March, the year columns cover January through the end of March.
    f.setDate("mes1", mes);
    f.setDate("data1", QDate(mes.year(), 1, 1));
    f.setDate("data2", fim_do_mes(mes));
    const QStringList colunas{QStringLiteral("VALOR_MES"), QStringLiteral("QUANT_MES"), QStringLiteral("VALOR_ANO"),
                              QStringLiteral("QUANT_ANO")};
    // Maps each product key to its four sums, in the order of colunas.
    const QHash<int, QList<double>> valores = TDmRelatorios::por_chave(f, colunas, QStringLiteral("Somando as vendas por produto..."));

    fb::Query& q = DmRelatorios->Qy_produtos;
    q.close();
    TDmRelatorios::abre(q, QStringLiteral("Lendo os produtos..."));

    Dados d;
    d.titulo = QStringLiteral("Relatório de faturamento mensal e acumulado por produto");
    d.parametros = {QStringLiteral("Relatório de faturamento acumulado por produto   -   Mês: %1").arg(texto)};
    const QString dinheiro = QStringLiteral("#,##0.00"), quantidade = QStringLiteral("#,##0");
    d.colunas = {{QStringLiteral("Código"), 60},
                 {QStringLiteral("Nome"), 220},
                 {QStringLiteral("Valor Mês"), 90, dinheiro, true},
                 {QStringLiteral("Quant. Mês"), 70, quantidade, true},
                 {QStringLiteral("Valor Ano"), 90, dinheiro, true},
                 {QStringLiteral("Quant. Ano"), 70, quantidade, true}};
    Grupo g;
    std::array<Soma, 4> somas;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        QVariantList l{q.value("CODIGO").toString(), q.value("NOME").toString()};
        // A product without sales gets four zeros, so every product from Qy_produtos is listed.
        const QList<double> v = valores.value(q.value("COD_PRODUTO").toInt(), {0, 0, 0, 0});
        for (int i = 0; i < 4; ++i) {
            // The sums add every product, including those with zeros, in the same order as the
            // columns.
            somas[size_t(i)].add(v[i]);
            l.append(v[i]);
        }
        g.linhas.append(l);
    }
    q.close();
    // By the year's value, the code order kept among equals.
    std::stable_sort(g.linhas.begin(), g.linhas.end(),
                     [](const QVariantList& a, const QVariantList& b) { return a[4].toDouble() > b[4].toDouble(); });
    d.grupos = {g};
    // All four totals as amounts.
    d.totais = {{QStringLiteral("Valores Totais:"),
                 {QVariant(), QVariant(), somas[0].valor(), somas[1].valor(), somas[2].valor(), somas[3].valor()},
                 dinheiro}};
    Resultado r;
    r.saidas = {d};
    return r;
}

} // namespace relatorio
