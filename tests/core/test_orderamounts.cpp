/*
 * Table-driven checks of the order-window arithmetic: atualiza_totais_pedido turning item sums and
 * header entries into the six boxes, margem_item splitting one line into net price, IPI, external
 * cost and margin, and the commission split alongside margem_documento. Each row names itself
 * through SCOPED_TRACE, so a failure reports which case broke. Header boxes are compared exactly
 * because they come out rounded to cents, while margin lines use EXPECT_DOUBLE_EQ because nothing
 * there is rounded.
 */
#include "core/OrderAmounts.h"

#include <gtest/gtest.h>

namespace {

using core::EntradasTotais;
using core::TotaisItens;

// Expected boxes in the window's order; total_pedido is checked against the result's total_nota
// field.
struct Caixas
{
    double base_icms, valor_icms, total_produtos, valor_ipi, valor_icms_st, total_pedido;
};

// One header case; any member left out of its designated initializer is zero or false.
struct CasoPedido
{
    const char* caso;
    TotaisItens somas; // what Qy_totais1/Qy_totais2 return
    EntradasTotais entradas;
    Caixas janela;
};

// The order window's boxes after the header recomputation.
TEST(OrderAmounts, HeaderRecomputation)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    // GCC warns when designated initializers leave members out; those members are
    // value-initialized. Worked CONSUMIDOR case without items: expenses 5 + 2.5 + 1.25 = 8.75 form
    // the base, 18 % of it is 1.575, shown 1.58; ST is 20 x 18 % = 3.60 less 1.58 = 2.02; total
    // 8.75 + 2.02 = 10.77.
    const CasoPedido casos[] = {
        {.caso = "no items, REVENDA: base 0, the total is the expenses",
         .entradas = {.revenda = true, .valor_frete = 5.0, .valor_seguro = 2.5, .outras_despesas = 1.25, .icms = 18.0},
         .janela = {0.00, 0.00, 0.00, 0.00, 0.00, 8.75}},
        {.caso = "no items, CONSUMIDOR: the expenses are the base; the ST value adds to the total",
         .entradas = {.valor_frete = 5.0,
                      .valor_seguro = 2.5,
                      .outras_despesas = 1.25,
                      .icms = 18.0,
                      .st = true,
                      .icms_st = 18.0,
                      .base_icms_st = 20.0},
         .janela = {8.75, 1.58, 0.00, 0.00, 2.02, 10.77}},
        // The line values of 110.00 at 10 % x 2 are the invoice's (core::valores_item).
        {.caso = "prices include IPI: 110.00 at 10 % x 2",
         .somas = {200.0, 20.0, 0.0, 220.0},
         .entradas = {.revenda = true},
         .janela = {0.00, 0.00, 200.00, 20.00, 0.00, 220.00}},
        {.caso = "prices exclude IPI: the same item",
         .somas = {220.0, 22.0, 0.0, 242.0},
         .entradas = {.revenda = true},
         .janela = {0.00, 0.00, 220.00, 22.00, 0.00, 242.00}},
        {.caso = "CONSUMIDOR, ICMS 18 %: products, IPI and freight are taxed",
         .somas = {200.0, 20.0},
         .entradas = {.valor_frete = 10.0, .icms = 18.0},
         .janela = {230.00, 41.40, 200.00, 20.00, 0.00, 230.00}},
        {.caso = "REVENDA, ICMS 18 %: the products alone are taxed",
         .somas = {200.0, 20.0},
         .entradas = {.revenda = true, .valor_frete = 10.0, .icms = 18.0},
         .janela = {200.00, 36.00, 200.00, 20.00, 0.00, 230.00}},
        {.caso = "reduced base 33.333 % of 100.00 gives the box 33.33",
         .somas = {100.0, 0.0},
         .entradas = {.revenda = true, .icms = 18.0, .base_reduzida_icms = 33.333},
         .janela = {33.33, 6.00, 100.00, 0.00, 0.00, 100.00}},
        {.caso = "reduced base with ICMS 0 %: the base is filled, the ICMS is 0",
         .somas = {100.0, 0.0},
         .entradas = {.revenda = true, .base_reduzida_icms = 50.0},
         .janela = {50.00, 0.00, 100.00, 0.00, 0.00, 100.00}},
        {.caso = "ST base x rate below the ICMS value: ST 0, never negative",
         .somas = {100.0, 10.0},
         .entradas = {.revenda = true, .icms = 18.0, .st = true, .icms_st = 18.0, .base_icms_st = 50.0},
         .janela = {100.00, 18.00, 100.00, 10.00, 0.00, 110.00}},
        {.caso = "\"Usar Subst.\" clear: the ST boxes still count (unlike an invoice)",
         .somas = {100.0, 10.0},
         .entradas = {.revenda = true, .icms = 12.0, .st = false, .icms_st = 18.0, .base_icms_st = 154.0},
         .janela = {100.00, 12.00, 100.00, 10.00, 15.72, 125.72}},
        {.caso = "a typed-over ICMS value is not an order's: it is always recomputed",
         .somas = {100.0, 0.0},
         .entradas = {.revenda = true, .icms = 12.0, .valor_icms = 99.0},
         .janela = {100.00, 12.00, 100.00, 0.00, 0.00, 100.00}},
    };
#pragma GCC diagnostic pop

    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // ST is the ST base times its rate less the ICMS value, floored at 0: base 154 at 18 %
        // gives 27.72, less 12 % of 100 gives 15.72, added to 100 + 10 for 125.72, even with st
        // false.
        const auto j = core::atualiza_totais_pedido(c.somas, c.entradas);
        // Exact equality holds only because the boxes are rounded to two places, so 18 % of 200 +
        // 20 + 10 lands on the same double as the literal 41.40.
        EXPECT_EQ(j.base_icms, c.janela.base_icms);
        EXPECT_EQ(j.valor_icms, c.janela.valor_icms);
        EXPECT_EQ(j.total_produtos, c.janela.total_produtos);
        EXPECT_EQ(j.valor_ipi, c.janela.valor_ipi);
        EXPECT_EQ(j.valor_icms_st, c.janela.valor_icms_st);
        EXPECT_EQ(j.total_nota, c.janela.total_pedido);
    }
}

TEST(OrderAmounts, MarginLines)
{
    struct Caso
    {
        const char* caso;
        bool com_ipi;
        double quantidade, preco, ipi, insumos;
        core::MargemItem esperado;
    };
    // With IPI included, 110 / 1.10 = 100 net, x 2 = 200, IPI 20, sale 220, external cost 30 x 2 =
    // 60, margin 200 - 60 = 140; without IPI the 110 is already net, giving 220, 22, 242 and 160.
    const Caso casos[] = {
        {"prices include IPI", true, 2, 110.0, 10.0, 30.0, {100.0, 200.0, 60.0, 20.0, 220.0, 140.0}},
        {"prices exclude IPI", false, 2, 110.0, 10.0, 30.0, {110.0, 220.0, 60.0, 22.0, 242.0, 160.0}},
        // Nothing is rounded: 3 x 1.005 stays 3.015, the unit IPI 0.4761904... is kept whole.
        {"no rounding",
         true,
         3,
         10.0,
         5.0,
         0.333,
         {10.0 - 50.0 / 105.0, 3 * (10.0 - 50.0 / 105.0), 0.999, 3 * 50.0 / 105.0, 30.0,
          3 * (10.0 - 50.0 / 105.0) - 0.999}},
        {"external cost above the net price: a negative margin",
         false,
         3,
         1.005,
         0.0,
         2.0,
         {1.005, 3.015, 6.0, 0.0, 3.015, -2.985}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto m = core::margem_item(c.quantidade, c.preco, c.ipi, c.insumos, c.com_ipi);
        EXPECT_DOUBLE_EQ(m.preco, c.esperado.preco);
        EXPECT_DOUBLE_EQ(m.preco_total, c.esperado.preco_total);
        EXPECT_DOUBLE_EQ(m.insumos_total, c.esperado.insumos_total);
        EXPECT_DOUBLE_EQ(m.valor_ipi, c.esperado.valor_ipi);
        EXPECT_DOUBLE_EQ(m.valor_venda, c.esperado.valor_venda);
        EXPECT_DOUBLE_EQ(m.valor_final, c.esperado.valor_final);
    }
}

} // namespace

// Half the commission at billing, the other half shared over the instalments; an invoice
// declaring none gets no share instead of a division by zero.
TEST(Comissao, BillingAndInstalmentShares)
{
    struct Caso
    {
        double valor, taxa;
        int faturas;
        double comissao, parcela;
    };
    // The commission is taxa % of valor, and half of it is spread over the instalments: 1000 at 5
    // % gives 50, so 3 invoices get 25 / 3 each.
    const Caso casos[] = {
        {1000, 5, 3, 50, 25.0 / 3}, {1000, 5, 1, 50, 25}, {1000, 5, 0, 50, 0}, {0, 5, 2, 0, 0}, {250.5, 0, 2, 0, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_DOUBLE_EQ(core::comissao(c.valor, c.taxa), c.comissao);
        EXPECT_DOUBLE_EQ(core::comissao_parcela(c.valor, c.taxa, c.faturas), c.parcela);
    }
    core::TotaisItens somas;
    somas.total = 900;
    somas.total_ipi = 100;
    // The commission is taken on 900 + 100 = 1000, so 5 % gives 50; the margin is that 1000 less
    // the IPI 100 and the commission 50, with the four middle arguments at 0.
    const core::MargemDocumento m = core::margem_documento(somas, 0, 0, 0, 0, 5);
    EXPECT_DOUBLE_EQ(m.comissao, 50);
    EXPECT_DOUBLE_EQ(m.margem, 1000 - 100 - 50);
}
