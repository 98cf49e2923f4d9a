/*
 * Checks core's invoice arithmetic against worked examples. valores_item gives one line's IPI,
 * price without IPI and total. atualiza_totais turns the item sums and the typed header into the
 * window's boxes, while valores_impressos recomputes the printed totals from the header as saved.
 * The main test runs each case through both paths and expects them, and the printed parts summed,
 * to agree to the cent. Further tests cover an ICMS beyond range, converting between ST base and
 * percentage, and small text helpers for descriptions, sale type and list rows.
 */
#include "core/InvoiceAmounts.h"

#include "core/Format.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using core::EntradasTotais;
using core::TotaisItens;

// One item and the grid texts of its line.
struct Linha
{
    double quantidade, preco, ipi;
    // Expected as texts rather than numbers, so each row also checks the two-place rounding and
    // the comma mask.
    QString valor_ipi;
    QString preco_sem_ipi;
    QString total;
};

// The window's six boxes, compared with EXPECT_EQ on doubles, so each result must already be the
// exact double of its cents literal.
struct Caixas
{
    double base_icms, valor_icms, total_produtos, valor_ipi, valor_icms_st, total_nota;
};

// Only the printed totals that vary by case; products and IPI on paper are compared with the
// window's boxes instead.
struct Impresso
{
    QString base_icms;
    QString valor_icms_st;
    QString total_nota;
};

// One invoice. Fields a row leaves out take these defaults, so a row without linha skips the line
// check, and one without porcentagem_st uses the ST base from entradas as typed.
struct CasoNota
{
    const char* caso;
    bool com_ipi = false;
    std::optional<Linha> linha;
    TotaisItens somas; // what Qy_Totais1/Qy_Totais2 return
    EntradasTotais entradas;
    std::optional<double> porcentagem_st; // typed into "Base Calc.(%)"
    double base_icms_st = 0.0;            // ST base it must give
    // False keeps entradas.valor_icms as typed instead of computing it from base and rate.
    bool recalcula_icms = true;
    Caixas janela;
    Impresso impresso;
};

// The window's boxes and the printout's totals of one invoice. Rows marked "rounding:" give
// a different result when rounding is done at other points.
TEST(InvoiceAmounts, WorkedExamplesAndRoundingOrder)
{
    // Rows name only what they set; GCC 12 warns about every member a designated
    // initializer leaves to its default.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    const CasoNota casos[] = {
        {.caso = "prices include IPI, CONSUMIDOR, freight 5.00, ICMS 18 %",
         .com_ipi = true,
         .linha = Linha{10, 11.00, 10, "1,00", "10,00", "100,00"},
         .somas = {100.0, 10.0},
         .entradas = {.valor_frete = 5.0, .icms = 18.0},
         .janela = {115.00, 20.70, 100.00, 10.00, 0.00, 115.00},
         .impresso = {"115,00", "0,00", "115,00"}},
        {.caso = "the same as REVENDA: only the ICMS changes",
         .com_ipi = true,
         .somas = {100.0, 10.0},
         .entradas = {.revenda = true, .valor_frete = 5.0, .icms = 18.0},
         .janela = {100.00, 18.00, 100.00, 10.00, 0.00, 115.00},
         .impresso = {"100,00", "0,00", "115,00"}},
        {.caso = "REVENDA with reduced base 33.333 %",
         .com_ipi = true,
         .somas = {100.0, 10.0},
         .entradas = {.revenda = true, .valor_frete = 5.0, .icms = 18.0, .base_reduzida_icms = 33.333},
         .janela = {33.33, 6.00, 100.00, 10.00, 0.00, 115.00},
         .impresso = {"33,33", "0,00", "115,00"}},
        {.caso = "ICMS 0 % and no reduction: base 0 although there are products",
         .com_ipi = true,
         .somas = {100.0, 10.0},
         .entradas = {.valor_frete = 5.0},
         .janela = {0.00, 0.00, 100.00, 10.00, 0.00, 115.00},
         .impresso = {"0,00", "0,00", "115,00"}},
        {.caso = "prices exclude IPI, REVENDA, ICMS 12 %, ST 40 % over the value at 18 %",
         .com_ipi = false,
         .linha = Linha{10, 10.00, 10, "1,00", "10,00", "100,00"},
         .somas = {100.0, 10.0},
         .entradas = {.revenda = true, .icms = 12.0, .st = true, .icms_st = 18.0},
         .porcentagem_st = 40.0,
         .base_icms_st = 154.00,
         .janela = {100.00, 12.00, 100.00, 10.00, 15.72, 125.72},
         .impresso = {"100,00", "15,72", "125,72"}},
        {.caso = "ST base x rate below the ICMS value: ST 0, never negative",
         .somas = {100.0, 10.0},
         .entradas = {.revenda = true, .icms = 18.0, .st = true, .icms_st = 18.0, .base_icms_st = 50.0},
         .janela = {100.00, 18.00, 100.00, 10.00, 0.00, 110.00},
         .impresso = {"100,00", "0,00", "110,00"}},
        {.caso = "option switched off: the same stored price now excludes IPI",
         .com_ipi = false,
         .linha = Linha{10, 11.00, 10, "1,10", "11,00", "110,00"},
         .somas = {110.0, 11.0},
         .entradas = {.valor_frete = 5.0, .icms = 18.0},
         .janela = {126.00, 22.68, 110.00, 11.00, 0.00, 126.00},
         .impresso = {"126,00", "0,00", "126,00"}},
        {.caso = "quantity 3: the line's IPI is that of one unit",
         .com_ipi = true,
         .linha = Linha{3, 11.00, 10, "1,00", "10,00", "30,00"},
         .somas = {30.0, 3.0},
         .entradas = {.revenda = true, .icms = 18.0},
         .janela = {30.00, 5.40, 30.00, 3.00, 0.00, 33.00},
         .impresso = {"30,00", "0,00", "33,00"}},
        {.caso = "no items: the total is the expenses",
         .somas = {},
         .entradas = {.valor_frete = 5.0, .valor_seguro = 2.5, .outras_despesas = 1.25, .icms = 18.0},
         .janela = {8.75, 1.58, 0.00, 0.00, 0.00, 8.75},
         .impresso = {"8,75", "0,00", "8,75"}},
        {.caso = "rounding: 10.04 x 12.5 % = 1.255 becomes 1.26 (the binary double is below)",
         .somas = {10.04, 0.0},
         .entradas = {.revenda = true, .icms = 12.5},
         .janela = {10.04, 1.26, 10.04, 0.00, 0.00, 10.04},
         .impresso = {"10,04", "0,00", "10,04"}},
        {.caso = "rounding: the ST value subtracts the rounded ICMS box (2.00 - 1.26, not 1.255)",
         .somas = {10.04, 0.0},
         .entradas = {.revenda = true, .icms = 12.5, .st = true, .icms_st = 20.0, .base_icms_st = 10.0},
         .janela = {10.04, 1.26, 10.04, 0.00, 0.74, 10.78},
         .impresso = {"10,04", "0,74", "10,78"}},
        {.caso = "rounding: the ICMS reads the rounded base box (10.01 x 50 %, not 10.005)",
         .somas = {3 * 3.335, 0.0}, // 10.004999999999999 in binary
         .entradas = {.revenda = true, .icms = 50.0},
         .janela = {10.01, 5.01, 10.01, 0.00, 0.00, 10.01},
         .impresso = {"10,01", "0,00", "10,01"}},
        {.caso = "rounding: the total adds the rounded boxes, in the window and on paper",
         .somas = {10.004, 1.004},
         .entradas = {},
         .janela = {0.00, 0.00, 10.00, 1.00, 0.00, 11.00},
         .impresso = {"0,00", "0,00", "11,00"}},
        {.caso = "rounding: the printed base reduces the rounded taxable amount and is not rounded "
                 "again (ICMS for ST 50 % of 50.005); the window rounds after reducing",
         .somas = {100.006, 0.0},
         .entradas = {.revenda = true,
                      .icms = 50.0,
                      .base_reduzida_icms = 50.0,
                      .st = true,
                      .icms_st = 30.0,
                      .base_icms_st = 100.0},
         .janela = {50.00, 25.00, 100.01, 0.00, 5.00, 105.01},
         .impresso = {"50,01", "5,00", "105,01"}},
        {.caso = "\"Usar Subst.\" not ticked: the hidden ST boxes count as 0",
         .somas = {100.0, 10.0},
         .entradas = {.revenda = true, .icms = 12.0, .st = false, .icms_st = 18.0, .base_icms_st = 154.0},
         .janela = {100.00, 12.00, 100.00, 10.00, 0.00, 110.00},
         .impresso = {"100,00", "0,00", "110,00"}},
        {.caso = "ICMS typed over (1.00): the ST, in the window as on paper, subtracts the ICMS of the rate",
         .somas = {100.0, 10.0},
         .entradas =
             {.revenda = true, .icms = 12.0, .st = true, .icms_st = 18.0, .base_icms_st = 154.0, .valor_icms = 1.0},
         .recalcula_icms = false,
         .janela = {100.00, 1.00, 100.00, 10.00, 15.72, 125.72},
         .impresso = {"100,00", "15,72", "125,72"}},
        {.caso = "stored ICMS 4.80 under a reduced base and freight: the ST subtracts 5.28 (29.33 x 18 %)",
         .somas = {88.0, 8.8},
         .entradas = {.revenda = true,
                      .valor_frete = 5.0,
                      .icms = 18.0,
                      .base_reduzida_icms = 33.333,
                      .st = true,
                      .icms_st = 18.0,
                      .base_icms_st = 112.0,
                      .valor_icms = 4.8},
         .recalcula_icms = false,
         .janela = {29.33, 4.80, 88.00, 8.80, 14.88, 116.68},
         .impresso = {"29,33", "14,88", "116,68"}},
        {.caso = "rounding: the reduced base keeps its third place (33.335 % of 10,000.00 is 3,333.50, "
                 "33.34 % would give 3,334.00 and an ICMS of 600.12)",
         .somas = {10000.0, 0.0},
         .entradas = {.revenda = true,
                      .icms = 18.0,
                      .base_reduzida_icms = 33.335,
                      .st = true,
                      .icms_st = 18.0,
                      .base_icms_st = 4000.0},
         .janela = {3333.50, 600.03, 10000.00, 0.00, 119.97, 10119.97},
         .impresso = {"3.333,50", "119,97", "10.119,97"}},
        // Half a cent, whose binary double (or its hundredfold) lies below the half: rounded
        // as the clerk reads it, up, at every step.
        {.caso = "rounding: a reduced base of half a cent goes up (50 % of 10.03 is 5.015)",
         .somas = {10.03, 0.0},
         .entradas = {.revenda = true, .icms = 20.0, .base_reduzida_icms = 50.0},
         .janela = {5.02, 1.00, 10.03, 0.00, 0.00, 10.03},
         .impresso = {"5,02", "0,00", "10,03"}},
        {.caso = "rounding: half a cent of ICMS on a large base goes up (100,013.50 x 17 % = 17,002.295)",
         .somas = {100013.5, 0.0},
         .entradas = {.revenda = true, .icms = 17.0, .st = true, .icms_st = 20.0, .base_icms_st = 100013.5},
         .janela = {100013.50, 17002.30, 100013.50, 0.00, 3000.40, 103013.90},
         .impresso = {"100.013,50", "3.000,40", "103.013,90"}},
        {.caso = "rounding: an ST of half a cent goes up (10.05 x 10 % - 1.00 = 0.005), in the window as on paper",
         .somas = {10.0, 0.0},
         .entradas = {.revenda = true, .icms = 10.0, .st = true, .icms_st = 10.0, .base_icms_st = 10.05},
         .janela = {10.00, 1.00, 10.00, 0.00, 0.01, 10.01},
         .impresso = {"10,00", "0,01", "10,01"}},
        {.caso = "rounding: large parts round each (1,234,567.005 of products) and the total adds them",
         .somas = {1234567.005, 123456.7885},
         .entradas = {.valor_frete = 0.01},
         .janela = {0.00, 0.00, 1234567.01, 123456.79, 0.00, 1358023.81},
         .impresso = {"0,00", "0,00", "1.358.023,81"}},
    };
#pragma GCC diagnostic pop

    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);

        if (c.linha) {
            const auto& l = *c.linha;
            const auto v = core::valores_item(l.quantidade, l.preco, l.ipi, c.com_ipi);
            EXPECT_EQ(core::texto_valor(v.valor_ipi), l.valor_ipi);
            EXPECT_EQ(core::texto_valor(v.preco_sem_ipi), l.preco_sem_ipi);
            EXPECT_EQ(core::texto_valor(v.total), l.total);
        }

        // A copy, because the base derived from the percentage is written into it while the table
        // stays const.
        EntradasTotais entradas = c.entradas;
        // For example, 40 % over products 100.00 plus IPI 10.00 (IPI on top) gives 110 × 1.40 =
        // 154.00. That base times 18 % is 27.72, less the ICMS of 12.00 leaves an ST of 15.72, and
        // the total is 100 + 10 + 15.72 = 125.72.
        if (c.porcentagem_st) {
            // As the window does: the percentage is read against the boxes shown.
            const auto antes = core::atualiza_totais(c.somas, entradas, true);
            const auto base =
                core::base_st_da_porcentagem(*c.porcentagem_st, antes.total_produtos, antes.valor_ipi, c.com_ipi);
            ASSERT_TRUE(base.has_value());
            EXPECT_EQ(*base, c.base_icms_st);
            entradas.base_icms_st = *base;
        }

        // In the first row the CONSUMIDOR base takes products, IPI and freight, 100 + 10 + 5 =
        // 115.00, and the ICMS is 18 % of it, 20.70. As REVENDA the base is the products alone,
        // giving 18.00. A base reduced to 33.333 % is 33.333, shown as 33.33, and 18 % of that is
        // 5.9994, shown as 6.00.
        const auto j = core::atualiza_totais(c.somas, entradas, c.recalcula_icms);
        EXPECT_EQ(j.base_icms, c.janela.base_icms);
        EXPECT_EQ(j.valor_icms, c.janela.valor_icms);
        EXPECT_EQ(j.total_produtos, c.janela.total_produtos);
        EXPECT_EQ(j.valor_ipi, c.janela.valor_ipi);
        EXPECT_EQ(j.valor_icms_st, c.janela.valor_icms_st);
        EXPECT_EQ(j.total_nota, c.janela.total_nota);

        // The header as it is saved: the ST columns hold 0 while "Usar Subst." is off.
        const core::NotaGravada gravada{
            .revenda = entradas.revenda,
            .icms = entradas.icms,
            .base_reduzida_icms = entradas.base_reduzida_icms,
            .icms_st = entradas.st ? entradas.icms_st : 0.0,
            .base_icms_st = entradas.st ? entradas.base_icms_st : 0.0,
            .valor_frete = entradas.valor_frete,
            .valor_seguro = entradas.valor_seguro,
            .outras_despesas = entradas.outras_despesas,
        };
        // The print path receives only the item sums and the saved header, never the window's
        // boxes, so matching them is a real check. NotaGravada has no ICMS value, so a typed ICMS
        // cannot reach the printed ST.
        const auto p = core::valores_impressos(c.somas, gravada);
        EXPECT_EQ(core::texto_valor(p.base_icms), c.impresso.base_icms);
        EXPECT_EQ(core::texto_valor(p.valor_icms_st), c.impresso.valor_icms_st);
        EXPECT_EQ(core::texto_valor(p.total_nota), c.impresso.total_nota);
        EXPECT_EQ(p.total_produtos, j.total_produtos);
        EXPECT_EQ(p.valor_ipi, j.valor_ipi);
        // On paper the parts add up to "Total Nota".
        double soma = 0.0;
        // Each part passes through texto_valor and back through parseNumber, so the sum is of the
        // cents shown on paper. In the large row, 1,234,567.01 + 123,456.79 + 0.01 = 1,358,023.81.
        for (double parte : {gravada.valor_frete, p.total_produtos, p.valor_ipi, gravada.valor_seguro,
                             gravada.outras_despesas, p.valor_icms_st})
            soma += core::parseNumber(core::texto_valor(parte));
        EXPECT_EQ(core::texto_valor(soma), c.impresso.total_nota);
    }
}

// Products near a tenth of the largest double taxed at a rate of 1e10 leave no ICMS to show. Only
// that box empties: the ST then subtracts 0 from 100 × 10 % = 10.00, and the products box keeps
// the sum.
TEST(InvoiceAmounts, IcmsThatCannotBeComputedEmptiesOnlyItsBox)
{
    const TotaisItens somas{std::numeric_limits<double>::max() / 10, 0.0};
    EntradasTotais e;
    e.revenda = true;
    e.icms = 1e10;
    e.st = true;
    e.icms_st = 10.0;
    e.base_icms_st = 100.0;
    const auto c = core::atualiza_totais(somas, e, true);
    EXPECT_FALSE(c.valor_icms.has_value());
    EXPECT_EQ(c.valor_icms_st, 10.00) << "an empty ICMS box reads as 0";
    EXPECT_EQ(c.total_produtos, somas.total);

    // Not recomputed, an empty box stays empty.
    e.icms = 18.0;
    // With recalcula_icms false the typed value is taken as it stands, so an absent one stays
    // absent instead of being computed.
    e.valor_icms.reset();
    EXPECT_FALSE(core::atualiza_totais({100.0, 0.0}, e, false).valor_icms.has_value());
}

// Both directions for one set of boxes: the percentage shown for a typed base, and the base shown
// for a typed percentage.
struct CasoSt
{
    bool com_ipi;
    double total_produtos, valor_ipi;
    double base_icms_st, porcentagem;  // base typed -> percentage shown
    double porcentagem_digitada, base; // percentage typed -> base shown
};

TEST(InvoiceAmounts, StBaseAndPercentage)
{
    // With IPI on top the mark-up is measured over products plus IPI, 154 / 110 = 1.40, so 40 %.
    // With prices including IPI it is measured over products alone, 154 / 100 = 1.54, so 54 %.
    // Both directions round to two places, so 50 / 33.33 shows 50.02 while 33.33 × 1.5002 shows
    // 50.00.
    const CasoSt casos[] = {
        {false, 100.0, 10.0, 154.0, 40.00, 40.0, 154.00},
        // Prices including IPI measure the mark-up over the products alone.
        {true, 100.0, 10.0, 154.0, 54.00, 40.0, 140.00},
        {false, 33.33, 0.0, 50.0, 50.02, 50.02, 50.00}, // 50.0150... and 50.0016... in boxes
        // Nothing to divide by: the percentage is 0.
        {true, 0.0, 10.0, 50.0, 0.0, 40.0, 0.00},
        {false, 0.0, 0.0, 50.0, 0.0, 40.0, 0.00},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "com_ipi " << c.com_ipi << ", products " << c.total_produtos << ", IPI "
                                        << c.valor_ipi);
        EXPECT_EQ(core::porcentagem_base_st(c.base_icms_st, c.total_produtos, c.valor_ipi, c.com_ipi), c.porcentagem);
        EXPECT_EQ(core::base_st_da_porcentagem(c.porcentagem_digitada, c.total_produtos, c.valor_ipi, c.com_ipi),
                  c.base);
    }
    // A base out of a double's range leaves the boxes as they were.
    EXPECT_FALSE(core::base_st_da_porcentagem(std::numeric_limits<double>::max(), 100.0, 0.0, true));
}

// descricao_item joins the two texts with '-' only when the second is non-empty. abrev_codigo
// leaves nine characters alone, and ten characters lose their first.
TEST(InvoiceAmounts, ItemDescriptionAndPrintedCode)
{
    EXPECT_EQ(core::descricao_item("PARAFUSO", "OC-77"), "PARAFUSO-OC-77");
    EXPECT_EQ(core::descricao_item("PARAFUSO", ""), "PARAFUSO");
    EXPECT_EQ(core::abrev_codigo("123456789"), "123456789");
    EXPECT_EQ(core::abrev_codigo("ABCDEFGHIJ"), "BCDEFGHIJ");
    EXPECT_EQ(core::abrev_codigo(""), "");
}

// Spaces on either side are ignored, and only the word REVENDA counts as resale; anything else,
// empty text included, is treated as CONSUMIDOR.
TEST(InvoiceAmounts, SaleType)
{
    EXPECT_TRUE(core::eh_revenda("REVENDA"));
    EXPECT_FALSE(core::eh_revenda("CONSUMIDOR"));
    EXPECT_FALSE(core::eh_revenda("")) << "an emptied box counts as CONSUMIDOR";
    // Padded by a CASE of the engine or by another system's database.
    EXPECT_TRUE(core::eh_revenda("REVENDA   "));
    EXPECT_TRUE(core::eh_revenda(" REVENDA"));
    EXPECT_FALSE(core::eh_revenda("CONSUMIDOR  "));
}

// Dates print as dd/MM/yyyy and the time as HH:mm. Amounts take the comma mask with halves rounded
// up, 2.675 to 2,68. A null date or a zero amount gives a single space rather than an empty text.
TEST(InvoiceAmounts, ListRowTexts)
{
    core::ColunasLista com;
    com.data_saida = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    com.fatura_venc = {QDate(2024, 4, 5), QDate(), QDate(2024, 12, 31)};
    com.fatura_valor = {1234.5, 0.0, 2.675};
    const auto t = core::textos_lista(com);
    EXPECT_EQ(t.d_saida, "05/03/2024");
    EXPECT_EQ(t.h_saida, "14:07");
    EXPECT_EQ(t.f_venc[0], "05/04/2024");
    EXPECT_EQ(t.f_venc[1], " ");
    EXPECT_EQ(t.f_venc[2], "31/12/2024");
    EXPECT_EQ(t.f_valor[0], "1.234,50");
    EXPECT_EQ(t.f_valor[1], " ");
    EXPECT_EQ(t.f_valor[2], "2,68");

    // Default-built columns: every text comes back as the single space.
    const auto vazia = core::textos_lista({});
    EXPECT_EQ(vazia.d_saida, " ");
    EXPECT_EQ(vazia.h_saida, " ");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(vazia.f_venc[k], " ");
        EXPECT_EQ(vazia.f_valor[k], " ");
    }
}

} // namespace
