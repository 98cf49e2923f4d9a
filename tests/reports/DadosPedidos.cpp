/*
 * Builds the orders and invoices the order-list and margin report tests read, on top of the sales
 * history of `base()`. `pedido` inserts one order header and then its items. `base_pedidos` calls
 * `base()` first, then adds a company, a customer that is deleted later, six invoices and seven
 * orders, and keeps the new keys. `somas_pedido` reads one order's sums back through the orders
 * data module's own totals queries. The data goes in once per process, because the builder is a
 * function-local static.
 */
#include "DadosPedidos.h"

#include "db/Dm_Conexao.h"
#include "sales/pedidos/Dm_Pedidos.h"

namespace dados_teste {

int pedido(const Pedido& p)
{
    // Shared by every call in the process and counted down: the first order gets 500, the next
    // 499, and so on. Each order's number is therefore distinct.
    static int numero = 500;
    const int cod =
        insere(QStringLiteral("insert into pedidos (cod_empresa, num_pedido, cod_cliente, cod_natureza, data_emissao,"
                              " valor_frete, valor_seguro, outras_despesas, icms, base_reduzida_icms, cod_nota)"
                              " values (%1, %2, %3, %4, '%5', %6, %7, %8, %9, %10, %11) returning cod_pedido")
                   .arg(p.empresa)
                   .arg(numero--) // numbers falling as the keys rise: the list orders by number
                   .arg(p.cliente)
                   .arg(p.natureza)
                   .arg(p.emissao.toString("yyyy-MM-dd"))
                   .arg(p.frete)
                   .arg(p.seguro)
                   .arg(p.outras)
                   .arg(p.icms)
                   .arg(p.base_reduzida)
                   .arg(p.cod_nota));
    // The items are written after the header, because they are keyed by the `cod_pedido` that the
    // header's insert returned.
    insere_itens(QStringLiteral("itens_pedidos"), QStringLiteral("cod_pedido"), cod, p.itens);
    return cod;
}

const BasePedidos& base_pedidos()
{
    // The lambda runs only on the first call. Later calls return the same keys without inserting
    // anything again.
    static BasePedidos bp = [] {
        // Called first so that the customers, products, natures and companies the orders refer to
        // already exist.
        const Base& x = base();
        BasePedidos r{};
        r.empresa_m = insere("insert into empresas (nome) values ('FIRMA M') returning cod_empresa");
        // A customer that exists only until the last order is written (see the delete below).
        r.sem_cliente = insere("insert into clientes (nome, comissao_representante) values ('ECO SA', 7)"
                               " returning cod_cliente");
        const int m = r.empresa_m;
        const QDate d10(2011, 5, 10), d11(2011, 5, 11), d12(2011, 5, 12);

        // Invoices: stored ICMS values unrelated to their rates, commissions other than
        // the customers' (ALFA 5 %, BRAVO 3 %).
        const int n1 = nota({.cliente = x.alfa,
                             .empresa = m,
                             .natureza = x.venda,
                             .emissao = d10,
                             .frete = 10,
                             .seguro = 2.5,
                             .outras = 1.25,
                             .icms = 18,
                             .valor_icms = 12.34,
                             .comissao = 4,
                             .itens = {{x.p1, 10, 10.10, 10, 3.3}, {x.p2, 3, 1.99, 0, 0.5}}});
        // 4 × 25 = 100 of products at ICMS 12 on a 60 % base, yet stored as 99.99.
        nota({.cliente = x.bravo,
              .empresa = m,
              .natureza = x.venda,
              .emissao = d10,
              .icms = 12,
              .base_reduzida = 60,
              .valor_icms = 99.99,
              .comissao = 1.5,
              .itens = {{x.p1, 4, 25, 5, 7}}});
        // No ICMS at all, on DELTA's only invoice in company M.
        nota({.cliente = x.delta,
              .empresa = m,
              .natureza = x.venda,
              .emissao = d11,
              .icms = 0,
              .valor_icms = 0,
              .comissao = 0,
              .itens = {{x.p3, 2, 50, 0, 10}}});
        // Of the non-sale nature, so it is in company M but is not a sale.
        nota({.cliente = x.charlie,
              .empresa = m,
              .natureza = x.remessa,
              .emissao = d10,
              .valor_icms = 5,
              .itens = {{x.p1, 1, 100, 0, 1}}});
        // The same content as the invoice above, but in company A, so it is outside company M.
        nota({.cliente = x.alfa,
              .empresa = x.empresa_a,
              .natureza = x.venda,
              .emissao = d10,
              .valor_icms = 5,
              .comissao = 4,
              .itens = {{x.p1, 1, 100, 0, 1}}});
        // No items: only freight 5, on the last day of the three.
        nota({.cliente = x.bravo, .empresa = m, .natureza = x.venda, .emissao = d12, .frete = 5, .comissao = 3});

        // Orders of company M: ICMS 18 on the whole products, on 60 % of them, none.
        r.pedidos << pedido({.cliente = x.alfa,
                             .empresa = m,
                             .natureza = x.venda,
                             .emissao = d10,
                             .frete = 10,
                             .seguro = 2.5,
                             .outras = 1.25,
                             .icms = 18,
                             .base_reduzida = 0,
                             .itens = {{x.p1, 10, 10.10, 10, 3.3}, {x.p2, 3, 1.99, 0, 0.5}}});
        // Made into invoice n1, which is ALFA's invoice and not BRAVO's. Products are 4 × 25 =
        // 100, with ICMS 18 on 60 % of them.
        r.pedidos << pedido({.cliente = x.bravo,
                             .empresa = m,
                             .natureza = x.venda,
                             .emissao = d10,
                             .icms = 18,
                             .base_reduzida = 60,
                             .cod_nota = n1,
                             .itens = {{x.p1, 4, 25, 5, 7}}});
        // Its ICMS stays at the `Pedido` default of 0: 2 × 50 = 100 with no tax.
        r.pedidos << pedido(
            {.cliente = x.charlie, .empresa = m, .natureza = x.venda, .emissao = d11, .itens = {{x.p3, 2, 50, 0, 10}}});
        // No items: only its freight.
        r.pedidos << pedido({.cliente = x.bravo, .empresa = m, .natureza = x.venda, .emissao = d12, .frete = 5});
        // Not a sale: listed, no margin.
        r.pedidos << pedido({.cliente = x.delta,
                             .empresa = m,
                             .natureza = x.remessa,
                             .emissao = d10,
                             .cod_nota = n1,
                             .itens = {{x.p2, 1, 9.99, 0, 1}}});
        // Another company, the day before the period.
        r.pedidos << pedido({.cliente = x.alfa,
                             .empresa = x.empresa_a,
                             .natureza = x.venda,
                             .emissao = QDate(2011, 5, 9),
                             .icms = 12,
                             .itens = {{x.p4, 100, 1.5, 15, 0.25}}});
        // Its customer deleted afterwards: the order stays, its customer blank.
        r.pedidos << pedido({.cliente = r.sem_cliente,
                             .empresa = m,
                             .natureza = x.venda,
                             .emissao = d11,
                             .icms = 18,
                             .itens = {{x.p2, 2, 10, 0, 1}}});
        // Goes through `insere`, so the delete returns the key and commits. It runs after the
        // order was inserted, so that order keeps its `cod_cliente`.
        insere(QStringLiteral("delete from clientes where cod_cliente = %1 returning cod_cliente").arg(r.sem_cliente));
        return r;
    }();
    return bp;
}

SomasPedido somas_pedido(int cod_pedido, bool com_ipi)
{
    // Qy_totais1 when IPI counts, Qy_totais2 when it does not. The query is shared with the data
    // module, so it is closed before the parameter is set, which makes the open read this order.
    fb::Query& t = com_ipi ? DmPedidos->Qy_totais1 : DmPedidos->Qy_totais2;
    t.close();
    t.setInt("cod_pedido", cod_pedido);
    t.open();
    const SomasPedido s{t.value("TOTAL").toDouble(), t.value("TOTAL_IPI").toDouble(),
                        t.value("INSUMOS_TOTAL").toDouble()};
    // Closed again after the read, so the data module's query is not left open on the test's
    // order.
    t.close();
    return s;
}

} // namespace dados_teste
