// Billing by customer and by product in a month and the year to it, against invoices and
// items taken one at a time: every customer and every product listed (also those without
// sales), the order, December, the representative chosen, CkNao.
#include "Relatorios.h"

#include "core/InvoiceAmounts.h"

#include <algorithm>

using namespace dados_teste;

namespace {

// Report 2 the plain way: every customer by name, its invoices one at a time.
QList<QVariantList> referencia_clientes(const QDate& mes, int representante, bool nao, bool com_ipi)
{
    // Each row comes back as one string with its columns joined by '|'. A customer without a
    // representative gets an empty name and code -1, so once a representative is chosen the filter
    // below always drops that customer.
    const QStringList clientes = testsupport::AppFixture::rows(
        "select c.cod_cliente, c.nome, c.cidade, c.estado, coalesce(r.nome, '') as rep, coalesce(c.cod_representante, "
        "-1) as cod_rep"
        " from clientes c left join representantes r on r.cod_representante = c.cod_representante order by c.nome");
    QList<QVariantList> linhas;
    for (const QString& cl : clientes) {
        const QStringList c = cl.split('|');
        // A negative representante means no filter. Otherwise only that representative's customers
        // stay.
        if (representante >= 0 && c[5].toInt() != representante)
            continue;
        double vm = 0, va = 0;
        // Every sale invoice of this customer is read with no date bound. The year and month
        // windows are applied in the loop below, not in SQL.
        const QStringList notas = testsupport::AppFixture::rows(
            QString(
                "select n.cod_nota, n.data_emissao from notas n join naturezas na on na.cod_natureza = n.cod_natureza"
                " where na.venda = 'S' and n.cod_cliente = %1")
                .arg(c[0]));
        for (const QString& n : notas) {
            const QDate d = QDate::fromString(n.split('|')[1], Qt::ISODate);
            // The year window runs from 1 January of mes's year to relatorio::fim_do_mes(mes). For
            // 12/2009 it keeps the invoice of 31/12/2009 and drops the one of 01/01/2010.
            if (d < QDate(mes.year(), 1, 1) || d > relatorio::fim_do_mes(mes))
                continue;
            // valor_nota gives the invoice's own total, with IPI inside or on top as com_ipi says.
            // The value counts toward the year, and toward the month too when the date is on or
            // after mes.
            const double v = valor_nota(n.split('|')[0].toInt(), com_ipi).valor;
            va += v;
            if (d >= mes)
                vm += v;
        }
        // With nao set, customers whose year total is not above zero are dropped. Without it they
        // stay, with 0 in both value columns.
        if (nao && !(va > 0))
            continue;
        // The columns are in the report's order: name, city, state, representative, month value,
        // year value.
        linhas.append({c[1], c[2], c[3], c[4], vm, va});
    }
    // Rows are ordered by year value, largest first. stable_sort keeps the query's name order
    // among equal values, such as the customers at 0.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const QVariantList& a, const QVariantList& b) { return a[5].toDouble() > b[5].toDouble(); });
    return linhas;
}

// Report 4 the plain way: every product by code, its items one at a time.
QList<QVariantList> referencia_produtos(const QDate& mes, bool com_ipi)
{
    // Products come in code order, and that order stays as the tie order after the sort below.
    const QStringList produtos =
        testsupport::AppFixture::rows("select cod_produto, codigo, nome from produtos order by codigo");
    QList<QVariantList> linhas;
    for (const QString& pr : produtos) {
        const QStringList p = pr.split('|');
        // vm and qm are the month's value and quantity; va and qa are the year's.
        double vm = 0, qm = 0, va = 0, qa = 0;
        // Every sale item of this product is read with its invoice's date, price and IPI rate. The
        // date windows are applied in C++ below.
        const QStringList itens = testsupport::AppFixture::rows(
            QString(
                "select n.data_emissao, i.quantidade, i.preco, i.ipi from itens i join notas n on n.cod_nota = "
                "i.cod_nota"
                " join naturezas na on na.cod_natureza = n.cod_natureza where na.venda = 'S' and i.cod_produto = %1")
                .arg(p[0]));
        for (const QString& it : itens) {
            const QStringList i = it.split('|');
            const QDate d = QDate::fromString(i[0], Qt::ISODate);
            if (d < QDate(mes.year(), 1, 1) || d > relatorio::fim_do_mes(mes))
                continue;
            const double q = i[1].toDouble();
            // core::valores_item gives the item's total from quantity, price and IPI rate, with
            // IPI inside or on top per com_ipi.
            const double v = core::valores_item(q, i[2].toDouble(), i[3].toDouble(), com_ipi).total;
            va += v, qa += q;
            if (d >= mes)
                vm += v, qm += q;
        }
        // Every product gets a row even with no items in the window, so a product never sold shows
        // zeros.
        linhas.append({p[1], p[2], vm, qm, va, qa});
    }
    // Rows are sorted by year value, descending. Equal values keep code order.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const QVariantList& a, const QVariantList& b) { return a[4].toDouble() > b[4].toDouble(); });
    return linhas;
}

} // namespace

TEST_F(RelatoriosTest, FaturamentosClientesAgainstCustomersOneByOne)
{
    struct Caso
    {
        const char* nome;
        QString mes;
        int representante;
        bool nao, com_ipi;
        int linhas;
    };
    // The counts follow the fixture: four customers in all, three with billing in 2009 up to March
    // or December, two for the chosen representative, none in 2005.
    const QList<Caso> casos{
        {"every customer, also without invoices", "03/2009", -1, false, true, 4},
        {"CkNao hides the customers without billing", "03/2009", -1, true, true, 3},
        {"a representative chosen", "03/2009", b().rep_ana, false, false, 2},
        {"December: the month to the 31st, the year from January", "12/2009", -1, true, true, 3},
        {"a year without billing", "06/2005", -1, true, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // nao is passed as S or N. The reference hides customers without billing only when it is
        // true.
        relatorio::Parametros p{{"mes", c.mes}, {"nao", c.nao ? "S" : "N"}};
        if (c.representante >= 0)
            p["representante"] = QString::number(c.representante);
        const relatorio::Dados d = roda(2, p, c.com_ipi).value(0);
        // relatorio::mes_ano turns the MM/yyyy text into the date that starts the month window.
        // Its year also starts the year window.
        const QList<QVariantList> esperado =
            referencia_clientes(relatorio::mes_ano(c.mes), c.representante, c.nao, c.com_ipi);
        // This checks the reference's own size against the fixture, so an empty reference cannot
        // let the row comparison pass with nothing in it.
        EXPECT_EQ(esperado.size(), c.linhas);
        confere_linhas(d.linhas(), esperado);
        ASSERT_EQ(d.totais.size(), 1);
        EXPECT_EQ(d.totais[0].rotulo, "Valores Totais:");
        // Each total must equal the sum of its reference column. 1e-6 absorbs the difference from
        // adding in another order.
        EXPECT_NEAR(d.totais[0].valores[4].toDouble(), soma(esperado, 4), 1e-6);
        EXPECT_NEAR(d.totais[0].valores[5].toDouble(), soma(esperado, 5), 1e-6);
        EXPECT_EQ(d.parametros.value(0), "Relatório de faturamento acumulado por cliente   -   Mês: " + c.mes);
    }
    // December 2009 holds the invoice of the 31st, not the one of 1 January 2010.
    const relatorio::Dados dez = roda(2, {{"mes", "12/2009"}}).value(0);
    // The first row holds the largest year value. In December, BRAVO SA's month value is the 1000
    // of the invoice of the 31st.
    EXPECT_EQ(dez.linhas().value(0).value(0).toString(), "BRAVO SA");
    EXPECT_NEAR(dez.linhas().value(0).value(4).toDouble(), 1000, 1e-9);
    // Month 13, a blank mask and month 00 are each refused with kMesInvalido on the mes field.
    for (const char* mes : {"13/2009", "  /    ", "00/2009"}) {
        const relatorio::Resultado r = recusa(2, {{"mes", mes}});
        EXPECT_EQ(r.erro, relatorio::kMesInvalido);
        EXPECT_EQ(r.campo, "mes");
    }
    // A representative given that is not registered is refused, not an empty report.
    const relatorio::Resultado r = recusa(2, {{"mes", "03/2009"}, {"representante", "999999"}});
    EXPECT_EQ(r.erro, "O representante 999999 não está cadastrado.");
    EXPECT_EQ(r.campo, "representante");
}

TEST_F(RelatoriosTest, FaturamentoProdutosAgainstItemsOneByOne)
{
    // Both IPI modes are run over three months: March, December and a month before March.
    for (const bool com_ipi : {true, false}) {
        for (const QString mes : {"03/2009", "12/2009", "02/2009"}) {
            SCOPED_TRACE(mes.toStdString() + (com_ipi ? " with IPI inside" : " IPI on top"));
            const relatorio::Dados d = roda(4, {{"mes", mes}}, com_ipi).value(0);
            const QList<QVariantList> esperado = referencia_produtos(relatorio::mes_ano(mes), com_ipi);
            // There are four rows in every month, since products without items in the window are
            // listed too.
            EXPECT_EQ(esperado.size(), 4); // also the products never sold
            confere_linhas(d.linhas(), esperado);
            // Columns 2 to 5 are month value, month quantity, year value and year quantity. Each
            // total must be the sum of its column.
            for (int col = 2; col < 6; ++col)
                EXPECT_NEAR(d.totais[0].valores[col].toDouble(), soma(esperado, col), 1e-6);
            EXPECT_EQ(d.totais[0].formato, "#,##0.00");
        }
    }
    const QList<QVariantList> linhas = roda(4, {{"mes", "03/2009"}}).value(0).linhas();
    // D04 has no sales in 2009, so it sorts last with a zero year quantity.
    EXPECT_EQ(linhas.last().value(0).toString(), "D04"); // sold only in 2006
    EXPECT_EQ(linhas.last().value(5).toDouble(), 0.0);
    EXPECT_EQ(recusa(4, {{"mes", "99/2009"}}).erro, relatorio::kMesInvalido);
}
