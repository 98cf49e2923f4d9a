// The conditions a list adds in its statement's slot: typed text matched as typed, a
// period over a column holding times of day, several conditions on one column, and a
// statement with joins and fixed parameters of its own that the filter leaves alone.
#include "db/Dm_Conexao.h"
#include "db/Filtro.h"
#include "support/TestDb.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class Filtro : public ::testing::Test
{
protected:
    // One database serves the whole suite: customer names that differ only by a % or _ that LIKE
    // would treat as wildcards, invoices with times of day at the edges of February 2024, and one
    // invoice of company 2.
    static void SetUpTestSuite()
    {
        const QString name = testsupport::freshDatabase("filtro");
        s_cx = new TDmConexao([name] { return name; });
        exec("insert into clientes (cod_cliente, nome) values (1, 'ALFA 50%')");
        exec("insert into clientes (cod_cliente, nome) values (2, 'ALFA 500')");
        exec("insert into clientes (cod_cliente, nome) values (3, 'GAMA_X')");
        exec("insert into clientes (cod_cliente, nome) values (4, 'GAMAZX')");
        exec("insert into clientes (cod_cliente, nome) values (-10, 'ALFA DE TRABALHO')"); // kept out of lists
        const char* notas[] = {
            "101, 1, 1, '2024-01-31 23:00'", "102, 1, 2, '2024-02-01'",
            "103, 1, 3, '2024-02-29 18:30'", "104, 1, 4, '2024-03-01'",
            "201, 2, 1, '2024-02-10'", // another company's: the fixed condition leaves it out
        };
        for (const char* n : notas)
            exec(QStringLiteral("insert into notas (num_nota, cod_empresa, cod_cliente, data_emissao) values (%1)")
                     .arg(QLatin1String(n)));
    }
    static void TearDownTestSuite()
    {
        delete s_cx;
        s_cx = nullptr;
    }
    // Each statement is committed on Trans_Update at once, so its rows are stored before the tests
    // read them through the other transaction.
    static void exec(const QString& sql)
    {
        fb::Query q(s_cx->Trans_Update, "exec", sql);
        q.execute();
        s_cx->Trans_Update.commit();
    }

    static TDmConexao* s_cx;
};

TDmConexao* Filtro::s_cx = nullptr;

TEST_F(Filtro, ConditionsGoInTheSlotAndTheStatementKeepsItsOwnParameters)
{
    // {filtro} marks where the filter's text goes; :empresa is the statement's own parameter.
    fb::Query q(s_cx->Transaction, "notas",
                "select n.num_nota from notas n\n"
                "join clientes c on c.cod_cliente = n.cod_cliente\n"
                "where n.cod_empresa = :empresa {filtro}\n"
                "order by n.num_nota");
    q.setInt("empresa", 1); // set once: every case below keeps it

    struct Case
    {
        const char* nome;
        std::function<void(TFiltro&)> monta;
        QStringList expected;
        QString digitado; // typed text, which must not reach the statement's text
    };
    // 300 characters exceed what the name column holds; the case expects no rows and no error from
    // open.
    const QString longa(300, 'A');
    const QList<Case> cases = {
        {"no condition", [](TFiltro&) {}, {"101", "102", "103", "104"}, {}},
        {"% as typed", [](TFiltro& f) { f.contem("c.nome", "50%"); }, {"101"}, "50%"},
        {"_ as typed", [](TFiltro& f) { f.contem("c.nome", "A_X"); }, {"103"}, "A_X"},
        {"search longer than the column", [&](TFiltro& f) { f.contem("c.nome", longa); }, {}, longa},
        {"quote", [](TFiltro& f) { f.contem("c.nome", "' or ''='"); }, {}, "' or ''='"},
        {"period, last day up to its end",
         [](TFiltro& f) { f.entre("n.data_emissao", QDate(2024, 2, 1), QDate(2024, 2, 29)); },
         {"102", "103"},
         {}},
        {"period of one day",
         [](TFiltro& f) { f.entre("n.data_emissao", QDate(2024, 1, 31), QDate(2024, 1, 31)); },
         {"101"},
         {}},
        {"period open at the start",
         [](TFiltro& f) { f.entre("n.data_emissao", {}, QDate(2024, 2, 1)); },
         {"101", "102"},
         {}},
        {"from a day", [](TFiltro& f) { f.minimo("n.data_emissao", QDate(2024, 2, 29)); }, {"103", "104"}, {}},
        {"two bounds on one column given apart",
         [](TFiltro& f) {
             // The result 102 needs the tighter upper bound, 2024-02-01, to hold together with the
             // lower bound.
             f.minimo("n.data_emissao", QDate(2024, 2, 1));
             f.maximo("n.data_emissao", QDate(2024, 3, 1));
             f.maximo("n.data_emissao", QDate(2024, 2, 1));
         },
         {"102"},
         {}},
        {"every customer but one", [](TFiltro& f) { f.diferente("n.cod_cliente", 3); }, {"101", "102", "104"}, {}},
        {"customer and period and name",
         [](TFiltro& f) {
             f.igual("n.cod_cliente", 1);
             f.entre("n.data_emissao", QDate(2024, 1, 1), QDate(2024, 12, 31));
             f.contem("c.nome", "ALFA");
         },
         {"101"},
         {}},
        {"fewer conditions than the case before", [](TFiltro& f) { f.igual("c.cod_cliente", 2); }, {"102"}, {}},
    };
    // Cases run in order on one query, and the last checks that earlier conditions do not linger;
    // the period cases need the end date to cover its whole day, so invoice 103 at 18:30 on
    // 2024-02-29 passes a period ending that day.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TFiltro filtro;
        c.monta(filtro);
        // The query is closed before aplica and opened after it, because each case changes the
        // slot text and the parameters.
        q.close();
        filtro.aplica(q);
        // ASSERT ends the loop when a filter yields a statement the database rejects, printing
        // that statement's text.
        ASSERT_NO_THROW(q.open()) << q.sqlText().toStdString();
        QStringList got;
        for (bool ok = q.first(); ok; ok = q.next())
            got << q.asString("NUM_NOTA");
        EXPECT_EQ(got, c.expected);
        // The slot has to hold exactly the filter's own text, nothing left from an earlier case.
        EXPECT_EQ(q.slot("filtro"), filtro.texto());
        if (!c.digitado.isEmpty()) {
            // Typed text has to reach the database as a parameter value and never inside the
            // statement, so a quote or a % cannot change its meaning.
            EXPECT_FALSE(q.sqlText().contains(c.digitado)) << q.sqlText().toStdString();
        }
    }
    q.close();
}

TEST_F(Filtro, TheTotalLeavesOutTheRowKeptForWork)
{
    // The count leaves out the customer with key -10 whatever the filter says: ALFA matches 1, 2
    // and -10 but counts 2, and TRABALHO matches only -10 and counts 0.
    fb::Query conta(s_cx->Transaction, "conta", conta_lista("clientes", "cod_cliente", -10));
    struct Case
    {
        const char* nome;
        std::function<void(TFiltro&)> monta;
        int expected;
    };
    const QList<Case> cases = {
        {"no condition", [](TFiltro&) {}, 4},
        {"a search the kept row passes too", [](TFiltro& f) { f.contem("nome", "ALFA"); }, 2},
        {"a search only the kept row passes", [](TFiltro& f) { f.contem("nome", "TRABALHO"); }, 0},
        {"the kept row by its key", [](TFiltro& f) { f.igual("cod_cliente", -10); }, 0},
        {"two conditions, each parameter used twice",
         [](TFiltro& f) {
             // GAMA matches customers 3 and 4, and excluding 3 leaves 1.
             f.contem("nome", "GAMA");
             f.diferente("cod_cliente", 3);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TFiltro filtro;
        c.monta(filtro);
        conta.close();
        filtro.aplica(conta);
        ASSERT_NO_THROW(conta.open()) << conta.sqlText().toStdString();
        EXPECT_EQ(conta.value(0).toInt(), c.expected);
    }
    conta.close();
}

TEST_F(Filtro, ParametersAreNamedAfterTheSlot)
{
    fb::Query q(s_cx->Transaction, "dois",
                "select count(*) from notas n\n"
                "where n.cod_empresa = :empresa {de_notas}\n"
                "and exists (select 1 from clientes c where c.cod_cliente = n.cod_cliente {de_clientes})");
    q.setInt("empresa", 1);
    TFiltro notas, clientes;
    notas.entre("n.data_emissao", QDate(2024, 2, 1), QDate(2024, 3, 1));
    clientes.contem("c.nome", "GAMA");
    notas.aplica(q, "de_notas");
    clientes.aplica(q, "de_clientes");
    // Each slot names its parameters after itself, in upper case with a running number; entre adds
    // two and contem one, so the two filters' names cannot clash.
    EXPECT_EQ(q.paramNames(), QStringList({"EMPRESA", "DE_NOTAS_1", "DE_NOTAS_2", "DE_CLIENTES_1"}));
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 2); // 103 and 104
    q.close();
    EXPECT_THROW(notas.aplica(q, "filtro"), fb::Error); // no such slot
}
