#include "reports/faturamento_produtos/Qr_Faturamento_Produtos.h"

#include "reports/Dm_Relatorios.h"

#include <array>

namespace relatorio {

Resultado faturamento_produtos(const Parametros& p, bool com_ipi)
{
    const QString texto = p.value(QStringLiteral("mes")).trimmed();
    const QDate mes = mes_ano(texto);
    if (!mes.isValid())
        return falha(kMesInvalido, QStringLiteral("mes"));

    fb::Query& q = DmRelatorios->Qy_faturamento_produtos;
    q.close();
    TDmRelatorios::base_preco(q, com_ipi);
    q.clearParams();
    q.setDate("mes1", mes);
    q.setDate("data1", QDate(mes.year(), 1, 1));
    q.setDate("data2", fim_do_mes(mes));
    q.open();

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
    const char* const colunas[] = {"VALOR_MES", "QUANT_MES", "VALOR_ANO", "QUANT_ANO"};
    for (q.first(); !q.eof(); q.next()) {
        QVariantList l{q.value("CODIGO").toString(), q.value("NOME").toString()};
        for (int i = 0; i < 4; ++i) {
            const double v = q.value(colunas[i]).toDouble();
            somas[size_t(i)].add(v);
            l.append(v);
        }
        g.linhas.append(l);
    }
    q.close();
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
