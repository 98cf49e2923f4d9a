// The reports' pure rules: period lists and runs, the month field, the month names, exact
// column sums, and the commission's halves.
#include "core/InvoiceAmounts.h"
#include "core/Periods.h"
#include "core/Sum.h"

#include "QStringPrinter.h"

#include <QPair>
#include <gtest/gtest.h>

using namespace core;

// periodos yields the given number of whole prior years, then every month of the year up to mes;
// partes cuts that list into runs of at most n, so 14 periods at 13 split into runs of 13 and 1.
TEST(Periodos, YearsThenMonthsAndRuns)
{
    struct Caso
    {
        int mes, ano, anteriores;
        QStringList titulos;
        int runs7, runs13;
    };
    const QList<Caso> casos{
        {3, 2009, 2, {"2007", "2008", "1/2009", "2/2009", "3/2009"}, 1, 1},
        {12,
         2009,
         2,
         {"2007", "2008", "1/2009", "2/2009", "3/2009", "4/2009", "5/2009", "6/2009", "7/2009", "8/2009", "9/2009",
          "10/2009", "11/2009", "12/2009"},
         2,
         2},
        {2, 2009, 0, {"1/2009", "2/2009"}, 1, 1},
    };
    for (const Caso& c : casos) {
        const QList<Periodo> lista = periodos(c.mes, c.ano, c.anteriores);
        QStringList titulos;
        for (const Periodo& p : lista)
            titulos << p.titulo();
        EXPECT_EQ(titulos, c.titulos);
        EXPECT_EQ(partes(lista, 7).size(), c.runs7);
        EXPECT_EQ(partes(lista, 13).size(), c.runs13);
    }
    const QList<Periodo> dez = periodos(12, 2009, 1);
    EXPECT_EQ(dez.first().inicio, QDate(2008, 1, 1));
    EXPECT_EQ(dez.first().fim, QDate(2008, 12, 31));
    EXPECT_EQ(dez.last().inicio, QDate(2009, 12, 1));
    EXPECT_EQ(dez.last().fim, QDate(2009, 12, 31));
    // 2008 is a leap year, so February ends on the 29th.
    EXPECT_EQ(periodos(2, 2008, 0).last().fim, QDate(2008, 2, 29));
    const QList<QList<Periodo>> runs = partes(periodos(12, 2009, 2), 13);
    EXPECT_EQ(runs[0].size(), 13);
    EXPECT_EQ(runs[1].size(), 1);
}

TEST(MesAno, ValidWhenTheFirstOfTheMonthIsADate)
{
    // Only a two-digit month from 01 to 12 is accepted; anything else, a one-digit month included,
    // yields a null QDate.
    const QList<QPair<QString, QDate>> casos{
        {"03/2009", QDate(2009, 3, 1)},
        {"12/2009", QDate(2009, 12, 1)},
        {"13/2009", {}},
        {"00/2009", {}},
        {"  /    ", {}},
        {"3/2009", {}},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(mes_ano(texto), esperado) << texto.toStdString();
    EXPECT_EQ(fim_do_mes(QDate(2009, 12, 1)), QDate(2009, 12, 31));
}

TEST(Soma, KeepsTheCentsOfManySmallAmounts)
{
    Soma s;
    double ingenuo = 0;
    s.add(1e9);
    ingenuo += 1e9;
    // Near 1e9, each 0.01 added to a plain double is rounded to the spacing of doubles at that
    // size, and a million such errors add up; Soma has to recover them to reach exactly 1e9 +
    // 10000.
    for (int i = 0; i < 1000000; ++i) {
        s.add(0.01);
        ingenuo += 0.01;
    }
    EXPECT_DOUBLE_EQ(s.valor(), 1e9 + 10000);
    EXPECT_NE(ingenuo, 1e9 + 10000); // the plain sum drifts
}

TEST(NomesMeses, TwelveInOrder)
{
    // ASSERT stops the test here, so first(), at() and last() never index a shorter list.
    ASSERT_EQ(nomes_meses().size(), 12);
    EXPECT_EQ(nomes_meses().first(), "Janeiro");
    EXPECT_EQ(nomes_meses().at(2), "Março");
    EXPECT_EQ(nomes_meses().last(), "Dezembro");
}

// Half the commission is due at billing and the other half is shared by the instalments,
// so the halves and the shares add up to the whole.
TEST(Comissao, HalfAtBillingTheRestOverTheInstalments)
{
    EXPECT_DOUBLE_EQ(comissao(1000.0, 5.0), 50.0);
    EXPECT_DOUBLE_EQ(comissao_devida(1000.0, 5.0), 25.0);
    // 1000 at 5 % gives 50 with half due at billing, so three instalments carry 25 / 3 each.
    EXPECT_DOUBLE_EQ(comissao_parcela(1000.0, 5.0, 3) * 3, 25.0);
    EXPECT_DOUBLE_EQ(comissao_devida(1000.0, 5.0) + comissao_parcela(1000.0, 5.0, 2) * 2, comissao(1000.0, 5.0));
    EXPECT_EQ(comissao_parcela(1000.0, 5.0, 0), 0.0); // no instalments declared: no share
}
