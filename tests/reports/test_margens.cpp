// The gross margins of orders and invoices against the documents taken one at a time
// through their own totals, with the margin worked the plain way: the ICMS of an order
// from its rate and reduced base, an invoice's stored ICMS value, the customer's or the
// invoice's commission rate; one-day periods, both price bases, refused parameters.
#include "DadosPedidos.h"
#include "Relatorios.h"
#include "platform/report/Output.h"
#include "sales/notas/Dm_Notas.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace dados_teste;

namespace {

// The expected lines plus the sums of value and margin, which the report's total row must match.
struct Referencia
{
    QList<QVariantList> linhas;
    double valor = 0, margem = 0;
};

// Every document of the period, kept when it is a sale of the company; its sums from the
// document's own totals statement.
Referencia referencia(bool notas, const QDate& d1, const QDate& d2, int empresa, bool com_ipi)
{
    // Both queries start with code, date, number, customer, freight, insurance and other expenses.
    // For invoices, the stored ICMS and commission follow; for orders, the ICMS rate, the reduced
    // base and the customer's commission follow. In both, the sale flag and the company come last.
    const QString sql =
        notas ? QStringLiteral("select n.cod_nota, n.data_emissao, n.num_nota, coalesce(c.nome, '') as cliente,"
                               " coalesce(n.valor_frete, 0) as frete, coalesce(n.valor_seguro, 0) as seguro, "
                               "coalesce(n.outras_despesas, 0) as outras,"
                               " n.valor_icms, n.comissao, na.venda, n.cod_empresa"
                               " from notas n join naturezas na on na.cod_natureza = n.cod_natureza"
                               " left join clientes c on c.cod_cliente = n.cod_cliente"
                               " order by n.data_emissao, n.num_nota")
              : QStringLiteral(
                  "select p.cod_pedido, p.data_emissao, p.num_pedido, coalesce(c.nome, '') as cliente,"
                  " coalesce(p.valor_frete, 0) as frete, coalesce(p.valor_seguro, 0) as seguro, "
                  "coalesce(p.outras_despesas, 0) as outras,"
                  " p.icms, p.base_reduzida_icms, coalesce(c.comissao_representante, 0) as comissao, na.venda,"
                  " p.cod_empresa"
                  " from pedidos p join naturezas na on na.cod_natureza = p.cod_natureza"
                  " left join clientes c on c.cod_cliente = p.cod_cliente"
                  " order by p.data_emissao, p.num_pedido");
    Referencia r;
    for (const QString& linha : testsupport::AppFixture::rows(sql)) {
        const QStringList c = linha.split('|');
        const QDate emissao = QDate::fromString(c[1], Qt::ISODate);
        // The sale flag is second from last and the company is last. A document is kept only when
        // the flag is "S", the company matches and the date falls between d1 and d2, both ends
        // included.
        if (c[c.size() - 2] != "S" || c.last().toInt() != empresa || emissao < d1 || emissao > d2)
            continue;
        double total, ipi, insumos;
        if (notas) {
            // The totals statement is closed before the code is set, so it reopens for this
            // invoice, and closed again after reading, ready for the next one.
            fb::Query& t = com_ipi ? DmNotas->Qy_Totais1 : DmNotas->Qy_Totais2;
            t.close();
            t.setInt("cod_nota", c[0].toInt());
            t.open();
            total = t.value("TOTAL").toDouble(), ipi = t.value("TOTAL_IPI").toDouble();
            insumos = t.value("INSUMOS_TOTAL").toDouble();
            t.close();
        } else {
            const SomasPedido s = somas_pedido(c[0].toInt(), com_ipi);
            total = s.total, ipi = s.total_ipi, insumos = s.insumos_total;
        }
        const double frete = c[4].toDouble(), seguro = c[5].toDouble(), outras = c[6].toDouble();
        // The document's value is products plus IPI plus freight, insurance and other expenses.
        const double valor = total + ipi + frete + seguro + outras;
        double icms, comissao;
        if (notas) {
            icms = c[7].toDouble();
            comissao = c[8].toDouble();
        } else {
            const double aliquota = c[7].toDouble(), base = c[8].toDouble();
            // A base of 0 with a non-zero rate taxes the whole products total, and any other base
            // is that percentage of it; with rate and base both 0 there is no ICMS. For example,
            // rate 18 on a base of 60 over 95,238095 gives d = 57,142857 and ICMS = 10,285714.
            const double d = base == 0 && aliquota != 0 ? total : base * total / 100;
            icms = aliquota * d / 100;
            comissao = c[9].toDouble();
        }
        // The commission is a percentage of the whole value. For ALFA's order: 120,72 - 9,181818 -
        // 17,601873 (18 % of 97,788182) - 34,50 - 6,036 - 13,75 = 39,650309.
        const double margem = valor - ipi - icms - insumos - valor * comissao / 100 - frete - seguro - outras;
        // Date, number, customer, value and margin: the report's five columns, in order.
        r.linhas.append({emissao, c[2], c[3], valor, margem});
        r.valor += valor;
        r.margem += margem;
    }
    return r;
}

// Both dates are written as dd/MM/yyyy, and the company is passed by its code.
relatorio::Parametros parametros(const QDate& d1, const QDate& d2, int empresa)
{
    return {{"data1", d1.toString("dd/MM/yyyy")},
            {"data2", d2.toString("dd/MM/yyyy")},
            {"empresa", QString::number(empresa)}};
}

} // namespace

TEST_F(RelatoriosTest, MargensAgainstDocumentsOneByOne)
{
    const BasePedidos& bp = base_pedidos();
    const QDate d10(2011, 5, 10), d11(2011, 5, 11), d12(2011, 5, 12);
    struct Caso
    {
        const char* nome;
        int numero;
        QDate d1, d2;
        int empresa;
        bool com_ipi;
        int linhas; // as the fixture was built
    };
    // Report 9 lists orders and report 10 lists invoices. The last case expects no rows, with
    // totals of 0.
    const QList<Caso> casos{
        {"orders of the period: ICMS whole, reduced, none; no items; customer deleted", 9, d10, d12, bp.empresa_m, true,
         5},
        {"orders of one day, IPI on top", 9, d11, d11, bp.empresa_m, false, 2},
        {"orders of another company", 9, QDate(2011, 5, 1), d12, b().empresa_a, true, 1},
        {"invoices of the period", 10, d10, d12, bp.empresa_m, true, 4},
        {"invoices of one day, IPI on top", 10, d10, d10, bp.empresa_m, false, 2},
        {"a period without documents", 10, QDate(2011, 6, 1), QDate(2011, 6, 30), bp.empresa_m, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QList<relatorio::Dados> saidas = roda(c.numero, parametros(c.d1, c.d2, c.empresa), c.com_ipi);
        ASSERT_EQ(saidas.size(), 1);
        const relatorio::Dados& d = saidas[0];
        // The invoice branch of the reference is chosen by the report number.
        const Referencia r = referencia(c.numero == 10, c.d1, c.d2, c.empresa, c.com_ipi);
        EXPECT_EQ(r.linhas.size(), c.linhas);
        confere_linhas(d.linhas(), r.linhas);
        ASSERT_EQ(d.totais.size(), 1);
        EXPECT_EQ(d.totais[0].rotulo, "Totais:");
        // The total row leaves three columns empty, then holds the sums of value and margin.
        confere_linhas({d.totais[0].valores}, {{QVariant(), QVariant(), QVariant(), r.valor, r.margem}});
        // The second header line shows the period; the first shows the company, as checked in the
        // worked test.
        EXPECT_EQ(d.parametros.value(1),
                  "Período: " + c.d1.toString("dd/MM/yyyy") + " até " + c.d2.toString("dd/MM/yyyy"));
    }
}

TEST_F(RelatoriosTest, MargensWorkedByHand)
{
    const BasePedidos& bp = base_pedidos();
    // Orders of 10/05/2011, prices including IPI. 10 x 10,10 at 10 % and 3 x 1,99: products
    // 97,788182, IPI 9,181818, expenses 13,75, value 120,72, external costs 34,50.
    // ICMS 18 on a base 0: 18 % of the products; ALFA's 5 %.
    // ICMS 18 on a base of 60: 18 % of 60 % of 95,238095 (4 x 25,00 at 5 %); BRAVO's 3 %.
    const relatorio::Dados pedidos = roda(9, parametros(QDate(2011, 5, 10), QDate(2011, 5, 11), bp.empresa_m)).value(0);
    EXPECT_EQ(pedidos.titulo, "Relatório de Margem dos Pedidos por Período");
    EXPECT_EQ(pedidos.parametros.value(0), "Empresa: FIRMA M");
    QStringList titulos;
    for (const relatorio::Coluna& c : pedidos.colunas)
        titulos << c.titulo;
    EXPECT_EQ(titulos, QStringList({"Data", "Nº Pedido", "Cliente", "Valor Pedido", "Margem Bruta"}));
    const QList<QVariantList> p = pedidos.linhas();
    ASSERT_EQ(p.size(), 4);
    // Products and IPI of the 10/05 order with IPI inside the price: 101 / 1,1 = 91,818182 plus
    // 5,97 gives 97,788182, and 101 - 91,818182 = 9,181818.
    const double t = 97.78818181818181, ipi = 9.181818181818182;
    // By date, then number (the fixture's numbers fall as the orders were entered).
    EXPECT_EQ(p[0][2].toString(), "BRAVO SA");
    // This order's ICMS is 0,18 x 0,6 x 95,238095 = 10,285714, and its commission is 3 % of the
    // value.
    EXPECT_NEAR(p[0][4].toDouble(), 53.95238095238095, 1e-9);
    EXPECT_EQ(p[1][2].toString(), "ALFA LTDA");
    EXPECT_NEAR(p[1][3].toDouble(), 120.72, 1e-9);
    // ICMS is 18 % of the whole products total and commission is 5 % of 120,72, which comes to
    // 39,650309.
    EXPECT_NEAR(p[1][4].toDouble(), 120.72 - ipi - 0.18 * t - 34.5 - 120.72 * 0.05 - 13.75, 1e-9);
    // The deleted customer: blank, no commission; 18 % of 20,00 and 2,00 of costs.
    EXPECT_EQ(p[2][2].toString(), "");
    // Without a customer the coalesce gives no commission, so only the 3,60 of ICMS and the 2,00
    // of costs come off.
    EXPECT_NEAR(p[2][4].toDouble(), 20 - 3.6 - 2, 1e-9);
    // Both 0: no ICMS; CHARLIE has no commission: 100,00 less 20,00 of external costs.
    EXPECT_EQ(p[3][2].toString(), "CHARLIE ME");
    EXPECT_NEAR(p[3][4].toDouble(), 80, 1e-9);

    // Invoices: the stored ICMS value (12,34; 99,99 whatever the 12 % rate) and the stored
    // commission (4 % and 1,5 %, not the customers' 5 % and 3 %).
    const relatorio::Dados notas = roda(10, parametros(QDate(2011, 5, 10), QDate(2011, 5, 10), bp.empresa_m)).value(0);
    EXPECT_EQ(notas.titulo, "Relatório de Margem das Notas por Período");
    EXPECT_EQ(notas.colunas[1].titulo, "Nº Nota");
    EXPECT_EQ(notas.colunas[3].titulo, "Valor Nota");
    const QList<QVariantList> n = notas.linhas();
    ASSERT_EQ(n.size(), 2);
    // The stored ICMS of 12,34 and the stored 4 % replace the computed ICMS and the customer's
    // commission.
    EXPECT_NEAR(n[0][4].toDouble(), 120.72 - ipi - 12.34 - 34.5 - 120.72 * 0.04 - 13.75, 1e-9);
    // This value is printed as -34,25 in the PDF checked below.
    EXPECT_NEAR(n[1][4].toDouble(), -34.251904761904754, 1e-9);
    EXPECT_NEAR(notas.totais[0].valores[4].toDouble(), n[0][4].toDouble() + n[1][4].toDouble(), 1e-9);

    // On Letter paper, the figures in the text.
    QTemporaryDir dir;
    QString erro;
    const QString pdf = dir.filePath("m.pdf");
    // On failure writePdf leaves the reason in erro, which is printed with the assertion.
    ASSERT_TRUE(
        report::writePdf(relatorio::layout(notas), relatorio::pagina(notas), relatorio::informacoes(notas), pdf, &erro))
        << erro.toStdString();
    QProcess info;
    // The result of the wait is not checked: if pdfinfo cannot run, its output is empty and the
    // page-size check fails.
    info.start("pdfinfo", {pdf});
    info.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains("letter"));
    const QStringList paginas = paginas_pdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains("Relatório de Margem das Notas por Período"));
    EXPECT_TRUE(paginas[0].contains("Período: 10/05/2011 até 10/05/2011"));
    // Figures are printed with a decimal comma and two places.
    EXPECT_TRUE(paginas[0].contains("-34,25"));
    EXPECT_TRUE(paginas[0].contains("Totais:"));
}

TEST_F(RelatoriosTest, MargensRefuseBadParameters)
{
    const BasePedidos& bp = base_pedidos();
    const QString periodo = "Você deve informar o período.";
    const QString m = QString::number(bp.empresa_m);
    struct Caso
    {
        relatorio::Parametros p;
        QString erro, campo;
    };
    // An impossible end date such as 31/04 gives the period message on data2. A missing company
    // and an unknown company each have their own message.
    const QList<Caso> casos{
        {{{"data1", ""}, {"data2", "10/05/2011"}, {"empresa", m}}, periodo, "data1"},
        {{{"data1", "  /  /    "}, {"data2", "10/05/2011"}, {"empresa", m}}, periodo, "data1"},
        {{{"data1", "10/05/2011"}, {"data2", "31/04/2011"}, {"empresa", m}}, periodo, "data2"},
        {{{"data1", "10/05/2011"}, {"data2", "10/05/2011"}}, relatorio::kSemEmpresa, "empresa"},
        {{{"data1", "10/05/2011"}, {"data2", "10/05/2011"}, {"empresa", "999999"}},
         relatorio::kEmpresaInexistente.arg("999999"),
         "empresa"},
        {{{"data1", "10/05/2011"}, {"data2", "10/05/2011"}, {"empresa", "-5"}},
         "A empresa -5 não está cadastrada.",
         "empresa"},
        // A span that ends before it starts holds nothing: refused, not an empty report.
        {{{"data1", "11/05/2011"}, {"data2", "10/05/2011"}, {"empresa", m}},
         "A data inicial é posterior à data final.",
         "data1"},
    };
    // The same refusals must hold for both reports, and the report number is printed with any
    // failure.
    for (int numero : {9, 10}) {
        for (const Caso& c : casos) {
            const relatorio::Resultado r = recusa(numero, c.p);
            EXPECT_EQ(r.erro, c.erro) << numero;
            EXPECT_EQ(r.campo, c.campo) << numero;
        }
    }
}
