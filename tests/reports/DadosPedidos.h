#pragma once
// Sales orders and a company's invoices of May 2011 for the order list and the margin
// reports, beside the sales history of Dados.h (its customers and products, nothing of
// its dates): orders with and without an invoice made from them, of a sale and a non-sale
// nature, of two companies, with ICMS 18 on the whole products, on a 60 % reduced base
// and with no ICMS, without items, with a customer deleted; invoices with a stored ICMS
// value that is not their rate's and a stored commission other than the customer's.
#include "Dados.h"

namespace dados_teste {

struct Pedido
{
    int cliente, empresa, natureza;
    QDate emissao;
    double frete = 0, seguro = 0, outras = 0;
    double icms = 0, base_reduzida = 0;
    int cod_nota = -1;
    QList<Item> itens{};
};

int pedido(const Pedido& p);

struct BasePedidos
{
    int empresa_m;      // the margin reports' company
    int sem_cliente;    // a customer deleted after ordering
    QList<int> pedidos; // every order
};

// Fills the orders and invoices once, after base().
const BasePedidos& base_pedidos();

// An order's sums as its own totals read them (Qy_totais1 or Qy_totais2).
struct SomasPedido
{
    double total, total_ipi, insumos_total;
};
SomasPedido somas_pedido(int cod_pedido, bool com_ipi);

} // namespace dados_teste
