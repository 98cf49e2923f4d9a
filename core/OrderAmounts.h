#pragma once
// The amounts of a sales order. An order stores only its inputs; its window and printouts
// recompute these every time. The item line values, the box roundings and the ST base <->
// percentage conversions are the invoice's (core/InvoiceAmounts.h); what is an order's own
// is below.
#include "core/InvoiceAmounts.h"

namespace core {

// The order window's header recomputation: the invoice's, with the ICMS always
// recomputed and the two ST boxes counted whatever "Usar Subst." shows (they are empty
// for a new order and for one saved without substitution).
CaixasTotais atualiza_totais_pedido(const TotaisItens& somas, EntradasTotais entradas);

// One line of the gross margin printout, from the item's quantity, price, IPI rate and
// external cost per unit. Plain doubles: the printout rounds only when it prints.
struct MargemItem
{
    double preco = 0.0;         // unit price net of IPI
    double preco_total = 0.0;   // quantity x preco
    double insumos_total = 0.0; // quantity x external cost
    double valor_ipi = 0.0;     // IPI of the line
    double valor_venda = 0.0;   // preco_total + valor_ipi
    double valor_final = 0.0;   // preco_total - insumos_total: the line's gross margin
};

MargemItem margem_item(double quantidade, double preco, double ipi, double insumos, bool com_ipi);

// The ICMS an order's gross margin subtracts: the rate over the products' total, or over
// BASE_REDUZIDA_ICMS % of it (nothing with both 0). The invoice's margin takes the ICMS
// value stored with the invoice instead.
double icms_margem_pedido(double total, double icms, double base_reduzida);

// A document's value and gross margin: value = products + IPI + freight + insurance +
// other expenses; margin = value less IPI, ICMS, external costs, the commission at
// `comissao` % of the value and the three expenses. Not rounded.
struct MargemDocumento
{
    double valor = 0.0;
    double comissao = 0.0;
    double margem = 0.0;
};

MargemDocumento margem_documento(const TotaisItens& somas, double frete, double seguro, double outras,
                                 double valor_icms, double comissao);

} // namespace core
