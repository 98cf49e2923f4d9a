// The item rule in the database and in C++: the statements that sum items on the server
// (the documents' totals, the reports' {valor}/{ipi}/{preco}) take their expressions from
// core::sql_item, and must give what core::valores_item gives line by line, to the cent,
// under both price options.
#include "core/InvoiceAmounts.h"
#include "core/Rounding.h"
#include "db/Dm_Conexao.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Item
{
    double quantidade, preco, ipi;
};

// Lines whose values fall on half a cent (in one option or the other), fractional
// quantities, no IPI, and large amounts.
const Item kItens[] = {
    {1, 2.675, 0},       // 2.675 -> 2.68, not its binary neighbour's 2.67
    {3, 1.005, 10},      // 3.015 without IPI on top; IPI 0.1005 a unit
    {0.5, 2.01, 0},      // 1.005
    {2, 10.05, 5},       // IPI on top: 0.5025 a unit, 1.005 the line
    {1, 10.05, 5},       // prices with IPI: 0.478571... a unit
    {7, 110.01, 10},     // prices with IPI: 10.001 a unit, 700.063 the line's products
    {4, 21.105, 0},      // 84.42
    {1, 0.01, 15},       // the smallest price
    {12.5, 33.33, 12.5}, // fractional quantity and rate
    {1000, 49999.99, 15},
    {3, 19.9, 8},
};

class AmountsSql : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString nome = testsupport::freshDatabase(QStringLiteral("amounts_sql"));
        s_cx = new TDmConexao([nome] { return nome; });
        fb::Query ins(s_cx->Trans_Update, "ins",
                      "insert into itens (cod_nota, quantidade, preco, ipi, insumos) values (:n, :q, :p, :i, 0)");
        // Each item alone in document 1..n, and all of them in document 0.
        int n = 0;
        for (const Item& it : kItens) {
            for (const int nota : {++n, 0}) {
                ins.setInt("n", nota);
                ins.setDouble("q", it.quantidade);
                ins.setDouble("p", it.preco);
                ins.setDouble("i", it.ipi);
                ins.execute();
            }
        }
        s_cx->Trans_Update.commit();
    }
    static void TearDownTestSuite()
    {
        delete s_cx;
        s_cx = nullptr;
    }

    // The numbers of one row of `sql`.
    static std::vector<double> linha(const QString& sql)
    {
        fb::Query q(s_cx->Transaction, "q", sql);
        q.open();
        std::vector<double> v;
        for (int i = 0; i < q.fieldCount(); ++i)
            v.push_back(q.value(i).toDouble());
        q.close();
        return v;
    }

    static TDmConexao* s_cx;
};

TDmConexao* AmountsSql::s_cx = nullptr;

void mesmo_centavo(double sql, double cpp, const char* o_que)
{
    EXPECT_EQ(core::roundTo(sql, 2), core::roundTo(cpp, 2)) << o_que << ": " << sql << " / " << cpp;
    EXPECT_NEAR(sql, cpp, 1e-9 * (1 + std::fabs(cpp))) << o_que;
}

TEST_F(AmountsSql, DocumentSumsAndReportExpressionsAgreeWithTheLineRule)
{
    const int n = int(std::size(kItens));
    for (const bool com_ipi : {true, false}) {
        SCOPED_TRACE(com_ipi ? "prices include IPI" : "IPI on top");
        const core::SqlItem item = core::sql_item(com_ipi, QStringLiteral("i"));
        core::TotaisItens todos;
        double venda = 0, venda_com_ipi = 0;
        for (int k = 0; k <= n; ++k) {
            SCOPED_TRACE(k);
            if (k < n) {
                const Item& it = kItens[k];
                const core::ValoresItem v = core::valores_item(it.quantidade, it.preco, it.ipi, com_ipi);
                const double ipi_linha = it.quantidade * v.valor_ipi;
                todos.total += v.total;
                todos.total_ipi += ipi_linha;
                venda += it.quantidade * it.preco;
                venda_com_ipi += it.quantidade * it.preco + (com_ipi ? 0.0 : ipi_linha);

                // The document's sums over its one item: the window's and printout's statement.
                const auto s = linha(core::sql_totais("itens", "cod_nota", com_ipi).replace(":cod_nota", QString::number(k + 1)));
                mesmo_centavo(s[0], v.total, "total");
                mesmo_centavo(s[1], ipi_linha, "total_ipi");
                mesmo_centavo(s[3], it.quantidade * it.preco, "valor_venda_total");
                // The reports' expressions over the same row.
                const auto r = linha(QStringLiteral("select %1, %2, %3, %4 from itens i where i.cod_nota = %5")
                                         .arg(item.total, item.total_ipi, item.preco_sem_ipi, item.valor_ipi)
                                         .arg(k + 1));
                mesmo_centavo(r[0], v.total, "{valor}");
                mesmo_centavo(r[1], ipi_linha, "{ipi}");
                mesmo_centavo(r[2], v.preco_sem_ipi, "{preco}");
                mesmo_centavo(r[3], v.valor_ipi, "valor_ipi");
            } else {
                // Every item in one document: the sums of the lines.
                const auto s = linha(core::sql_totais("itens", "cod_nota", com_ipi).replace(":cod_nota", "0"));
                mesmo_centavo(s[0], todos.total, "total");
                mesmo_centavo(s[1], todos.total_ipi, "total_ipi");
                mesmo_centavo(s[3], venda, "valor_venda_total");
                const auto p = linha(core::sql_totais("itens", "cod_nota", com_ipi, true).replace(":cod_nota", "0"));
                mesmo_centavo(p[3], venda_com_ipi, "valor_venda_total (orders)");
            }
        }
    }
}

// The half-cent lines print the same cents from either side.
TEST_F(AmountsSql, HalfCentLinesRoundAwayFromZero)
{
    struct Caso
    {
        int nota; // the item's own document
        bool com_ipi;
        double total, total_ipi;
    };
    const Caso casos[] = {
        {1, false, 2.68, 0.0},  {2, false, 3.02, 0.30}, {3, false, 1.01, 0.0},
        {4, false, 20.10, 1.01}, {6, true, 700.06, 70.01},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        const auto s = linha(core::sql_totais("itens", "cod_nota", c.com_ipi).replace(":cod_nota", QString::number(c.nota)));
        EXPECT_EQ(core::roundTo(s[0], 2), c.total);
        EXPECT_EQ(core::roundTo(s[1], 2), c.total_ipi);
    }
}

} // namespace
