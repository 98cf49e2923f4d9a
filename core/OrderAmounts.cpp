/*
 * Order amounts built on the invoice functions. The header recomputation forces the ST boxes on
 * and always recomputes the ICMS. The margin helpers use valores_item's unit values per line and
 * subtract costs from the document's value.
 */
#include "core/OrderAmounts.h"

namespace core {

CaixasTotais atualiza_totais_pedido(const TotaisItens& somas, EntradasTotais entradas)
{
    entradas.st = true;
    return atualiza_totais(somas, entradas, true);
}

MargemItem margem_item(double quantidade, double preco, double ipi, double insumos, bool com_ipi)
{
    // The unit values are the item grid's; only the products are not rounded here.
    const ValoresItem unidade = valores_item(1.0, preco, ipi, com_ipi);
    MargemItem m;
    m.preco = unidade.preco_sem_ipi;
    m.valor_ipi = quantidade * unidade.valor_ipi;
    m.preco_total = quantidade * m.preco;
    m.insumos_total = quantidade * insumos;
    m.valor_venda = m.preco_total + m.valor_ipi;
    m.valor_final = m.preco_total - m.insumos_total;
    return m;
}

double icms_margem_pedido(double total, double icms, double base_reduzida)
{
    const double base = usa_base_reduzida(base_reduzida, icms) ? base_reduzida * total / 100.0 : total;
    return icms * base / 100.0;
}

MargemDocumento margem_documento(const TotaisItens& somas, double frete, double seguro, double outras,
                                 double valor_icms, double comissao)
{
    MargemDocumento m;
    m.valor = somas.total + somas.total_ipi + frete + seguro + outras;
    m.comissao = core::comissao(m.valor, comissao);
    m.margem = m.valor - somas.total_ipi - valor_icms - somas.insumos_total - m.comissao - frete - seguro - outras;
    return m;
}

} // namespace core
