/*
 * Builds the gross margin printout of one sales order on top of the base class's reading. abre
 * loads the order row and its item sums. A separate statement, copied from the order module, lists
 * the items with their external cost. Each item's figures come from core::margem_item on the sale
 * price option. The order's own margin, net of expenses, ICMS and commission, goes into a summary
 * shown both as a formula and as a value.
 */
#include "reports/margem_bruta_pedido/Qr_Margem_Pedido.h"

#include "core/InvoiceAmounts.h"
#include "core/OrderAmounts.h"
#include "sales/pedidos/Dm_Pedidos.h"

namespace {

const QString kValor = QStringLiteral("#,##0.00");

} // namespace

TQrMargem_Pedidos::TQrMargem_Pedidos(TDmConexao& conexao) : TQrPedido(conexao, documento::Lado::Venda)
{
    // The item statement's text is copied from DmPedidos, so it is the order module's SQL running
    // on this printout's own transaction.
    Qy_imp_margem.setSql(DmPedidos->Qy_imp_margem.sql().join('\n'));
}

std::optional<relatorio::Dados> TQrMargem_Pedidos::dados(int cod_pedido)
{
    // abre must run first: it opens qy_imp_lista and fills somas, and both the header lines and
    // the summary below read them.
    if (!abre(cod_pedido))
        return std::nullopt;
    // The price option is read on each print, for the sale side.
    const bool com_ipi = documento::com_ipi(lado);
    relatorio::Dados d;
    d.titulo = QStringLiteral("Relatório de margem bruta do pedido");
    d.paisagem = true;
    d.parametros = {QStringLiteral("Nº Pedido: %1").arg(qy_imp_lista.asString("NUM_PEDIDO")),
                    QStringLiteral("Cliente: %1").arg(qy_imp_lista.asString("CLIENTE"))};
    const auto valor = [](const QString& titulo, double largura) {
        return relatorio::Coluna{titulo, largura, kValor, true};
    };
    d.colunas = {{QStringLiteral("Código"), 70},
                 {QStringLiteral("Descrição"), 250},
                 valor(QStringLiteral("Quant."), 60),
                 valor(QStringLiteral("Valor Unit."), 75),
                 valor(QStringLiteral("Valor Total"), 80),
                 valor(QStringLiteral("Valor IPI"), 70),
                 valor(QStringLiteral("Valor Venda"), 80),
                 valor(QStringLiteral("Custo Ext. Un."), 75),
                 valor(QStringLiteral("Custo Ext. Tot."), 80),
                 valor(QStringLiteral("Margem"), 80)};

    relatorio::Soma total, ipi, venda, custo, margem;
    relatorio::Grupo linhas;
    // Closed before binding, so a query left open by an earlier print takes the new key.
    Qy_imp_margem.close();
    Qy_imp_margem.setInt("cod_pedido", cod_pedido);
    Qy_imp_margem.open();
    for (bool ha = Qy_imp_margem.first(); ha; ha = Qy_imp_margem.next()) {
        const double insumos = Qy_imp_margem.asDouble("INSUMOS");
        const core::MargemItem m =
            core::margem_item(Qy_imp_margem.asDouble("QUANTIDADE"), Qy_imp_margem.asDouble("PRECO1"),
                              Qy_imp_margem.asDouble("IPI1"), insumos, com_ipi);
        linhas.linhas.append({Qy_imp_margem.value("CODIGO"), Qy_imp_margem.value("NOME"),
                              Qy_imp_margem.asDouble("QUANTIDADE"), m.preco, m.preco_total, m.valor_ipi, m.valor_venda,
                              insumos, m.insumos_total, m.valor_final});
        total.add(m.preco_total);
        ipi.add(m.valor_ipi);
        venda.add(m.valor_venda);
        custo.add(m.insumos_total);
        margem.add(m.valor_final);
    }
    Qy_imp_margem.close();
    d.grupos = {linhas};
    // The unit columns (quantity, unit price, unit cost) get no total.
    d.totais = {{QStringLiteral("Totais"),
                 {QVariant(), QVariant(), QVariant(), QVariant(), total.valor(), ipi.valor(), venda.valor(), QVariant(),
                  custo.valor(), margem.valor()}}};

    // The order's gross margin, from its item sums: the column above leaves out what the
    // order pays besides the products.
    const double frete = qy_imp_lista.asDouble("VALOR_FRETE"), seguro = qy_imp_lista.asDouble("VALOR_SEGURO");
    const double outras = qy_imp_lista.asDouble("OUTRAS_DESPESAS");
    const double comissao = qy_imp_lista.asDouble("COMISSAO_REPRESENTANTE");
    // The order row gives a rate and a reduced base rather than an ICMS value, so the ICMS is
    // derived from them over the items' total.
    const double icms = core::icms_margem_pedido(somas.total, qy_imp_lista.asDouble("ICMS"),
                                                 qy_imp_lista.asDouble("BASE_REDUZIDA_ICMS"));
    const core::MargemDocumento m = core::margem_documento(somas, frete, seguro, outras, icms, comissao);
    const auto a = [](double v) { return core::texto_valor(v); };
    d.resumo = {{{},
                 {{{},
                   {{QStringLiteral("Valor Pedido = "),
                     QStringLiteral("Total Produtos com IPI (%1) + Frete (%2) + Seguro (%3) + Outras Despesas (%4)")
                         .arg(a(somas.valor_venda_total), a(frete), a(seguro), a(outras))},
                    {QStringLiteral("Valor Pedido = "), m.valor, kValor},
                    {QStringLiteral("Margem Bruta = "),
                     QStringLiteral("Valor Pedido (%1) - IPI (%2) - ICMS (%3) - Custos Externos (%4) - Comissões(%5)"
                                    " - Frete(%6) - Seguro(%7) - Outras Despesas(%8)")
                         .arg(a(m.valor), a(somas.total_ipi), a(icms), a(somas.insumos_total), a(m.comissao), a(frete),
                              a(seguro), a(outras))},
                    {QStringLiteral("Margem Bruta = "), m.margem, kValor}}}}}};
    return d;
}

// The printout lives only for this call, on the main connection. impressao::imprime handles a key
// not above 0 and a missing order.
void imprime_margem_pedido(QWidget* parent, int cod_pedido)
{
    TQrMargem_Pedidos printout(*DmConexao);
    impressao::imprime(printout, parent, cod_pedido);
}
