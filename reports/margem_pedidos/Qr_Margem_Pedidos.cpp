/*
 * Computes the period margin reports. margem runs the statement held in a Margem for one company
 * and period, and turns each row into one document line. margem_pedidos supplies the order
 * statement and its ICMS and commission readers. Each line's value and margin come from
 * core::margem_documento and are summed for the totals row.
 */
#include "reports/margem_pedidos/Qr_Margem_Pedidos.h"

#include "core/OrderAmounts.h"
#include "reports/Dm_Relatorios.h"

namespace relatorio {

Resultado margem(const Valores& p, bool com_ipi, const Margem& m)
{
    // The dates are kept as typed text for the header line, and read as dates for the parameters.
    const QString t1 = p.texto(QStringLiteral("data1")), t2 = p.texto(QStringLiteral("data2"));
    const QDate data1 = p.data(QStringLiteral("data1")), data2 = p.data(QStringLiteral("data2"));
    const int empresa = p.chave(QStringLiteral("empresa"));
    const QString nome = p.nome(QStringLiteral("empresa"));

    fb::Query& q = *m.consulta;
    q.close();
    TDmRelatorios::base_preco(q, com_ipi);
    q.clearParams();
    q.setDate("data_ini", data1);
    q.setDate("data_fim", data2);
    q.setInt("cod_empresa", empresa);
    TDmRelatorios::abre(q, QStringLiteral("Somando os itens de cada documento..."));

    Dados d;
    d.titulo = m.titulo;
    d.parametros = {QStringLiteral("Empresa: %1").arg(nome), QStringLiteral("Período: %1 até %2").arg(t1, t2)};
    d.carta = true;
    const QString dinheiro = QStringLiteral("#,##0.00");
    d.colunas = {{QStringLiteral("Data"), 70},
                 {m.numero, 60, QString(), true},
                 {QStringLiteral("Cliente"), 300},
                 {m.valor, 90, dinheiro, true},
                 {QStringLiteral("Margem Bruta"), 90, dinheiro, true}};
    Grupo g;
    Soma valores, margens;
    for (q.first(); !q.eof(); TDmRelatorios::proxima(q)) {
        // Only three item sums come with the row; the fourth is set to 0.0.
        const core::TotaisItens somas{q.value("TOTAL").toDouble(), q.value("TOTAL_IPI").toDouble(),
                                      q.value("INSUMOS_TOTAL").toDouble(), 0.0};
        const core::MargemDocumento md =
            core::margem_documento(somas, q.value("VALOR_FRETE").toDouble(), q.value("VALOR_SEGURO").toDouble(),
                                   q.value("OUTRAS_DESPESAS").toDouble(), m.icms(q, somas.total), m.comissao(q));
        valores.add(md.valor);
        margens.add(md.margem);
        g.linhas.append(
            {q.value("DATA_EMISSAO").toDate(), q.value("NUM"), q.value("CLIENTE").toString(), md.valor, md.margem});
    }
    q.close();
    d.grupos = {g};
    d.totais = {{QStringLiteral("Totais:"), {QVariant(), QVariant(), QVariant(), valores.valor(), margens.valor()}}};
    Resultado r;
    r.saidas = {d};
    return r;
}

Resultado margem_pedidos(const Valores& p, bool com_ipi)
{
    // An order stores no ICMS value nor commission: the ICMS comes from its rate and
    // reduced base, the commission from its customer's rate.
    return margem(p, com_ipi,
                  {&DmRelatorios->Qy_margem_pedidos, QStringLiteral("Relatório de Margem dos Pedidos por Período"),
                   QStringLiteral("Nº Pedido"), QStringLiteral("Valor Pedido"),
                   [](fb::Query& q, double total) {
                       // ICMS from the item total, the order's rate and its reduced base, computed
                       // as the single-order margin printout computes it.
                       return core::icms_margem_pedido(total, q.value("ICMS").toDouble(),
                                                       q.value("BASE_REDUZIDA_ICMS").toDouble());
                   },
                   [](fb::Query& q) { return q.value("COMISSAO_REPRESENTANTE").toDouble(); }});
}

} // namespace relatorio
