// The representatives' commission on billings and on receipts against a reference that
// takes the invoices one at a time through the invoice's own totals: the rate stored in
// each invoice, half due at billing and the other half shared among the instalments,
// two instalments in one month, a 0 instalment, an invoice declaring no instalments, the
// nature not filtered, December, a customer moved to another representative; the
// refused parameters, the window and the command line.
#include "Relatorios.h"

#include "app/DataModules.h"
#include "db/Dm_Conexao.h"
#include "platform/grid/LookupBox.h"
#include "platform/report/Report.h"
#include "platform/ui/Msg.h"
#include "reports/comissao_representantes/F_Imp_comissao_representante.h"
#include "reports/comissao_representantes/Qr_Comissao_representantes.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <iostream>

using namespace dados_teste;

namespace {

struct Fixture
{
    int empresa_a, empresa_b, venda, remessa, ana, beto;
    int alfa, bravo, charlie, delta;
    int n1000, n_ipi; // the invoice of 1.000,00 at 5 %, the one with two instalments in April
};

const Fixture& f();

class ComissaoTest : public ::testing::Test
{
public:
    // Creating the application fixture first and then calling f() makes every insert happen once,
    // before any test runs, instead of inside whichever test first reads a code.
    static void SetUpTestSuite()
    {
        fx = new testsupport::AppFixture("comissao");
        f();
    }
    static void TearDownTestSuite()
    {
        delete fx;
        fx = nullptr;
    }

protected:
    static testsupport::AppFixture* fx;

    // Runs report definition 11 with text parameters; com_ipi is handed to executa unchanged, and
    // the cases named "with IPI on top" pass false.
    static relatorio::Resultado roda(const relatorio::Parametros& p, bool com_ipi = true)
    {
        return relatorio::definicao(11)->executa(p, com_ipi);
    }
    // Every value goes in as text, the same form the command-line test passes with --param, so the
    // report's own parsing is exercised.
    static relatorio::Parametros parametros(int rep, int empresa, int mes, int ano, const QString& tipo)
    {
        return {{"representante", QString::number(rep)},
                {"empresa", QString::number(empresa)},
                {"mes", QString::number(mes)},
                {"ano", QString::number(ano)},
                {"tipo", tipo}};
    }
};

testsupport::AppFixture* ComissaoTest::fx = nullptr;

const Fixture& f()
{
    // The immediately invoked lambda initialises a function-local static, which C++ runs once;
    // every later call to f() returns the same codes without inserting again.
    static const Fixture x = [] {
        Fixture r{};
        r.empresa_a = insere("insert into empresas (nome) values ('FIRMA A') returning cod_empresa");
        r.empresa_b = insere("insert into empresas (nome) values ('FIRMA B') returning cod_empresa");
        r.venda =
            insere("insert into naturezas (cfop, natureza, venda) values (5101, 'VENDA', 'S') returning cod_natureza");
        r.remessa = insere(
            "insert into naturezas (cfop, natureza, venda) values (5949, 'REMESSA', 'N') returning cod_natureza");
        r.ana = insere("insert into representantes (nome, comissao) values ('ANA REP', 7) returning cod_representante");
        r.beto =
            insere("insert into representantes (nome, comissao) values ('BETO REP', 3) returning cod_representante");
        // A negative rep writes a null representative, used for DELTA. Every customer stores 9 as
        // its own rate, but the reference computes with the rate stored on each invoice.
        const auto cliente = [](const char* nome, int rep) {
            return insere(QStringLiteral("insert into clientes (nome, cod_representante, comissao_representante)"
                                         " values ('%1', %2, 9) returning cod_cliente")
                              .arg(nome, rep < 0 ? QStringLiteral("null") : QString::number(rep)));
        };
        r.alfa = cliente("ALFA LTDA", r.ana);
        r.bravo = cliente("BRAVO SA", r.beto);
        r.charlie = cliente("CHARLIE ME", r.ana);
        r.delta = cliente("DELTA EPP", -1);
        // The one product that every item below uses.
        const int p = insere("insert into produtos (codigo, nome) values ('A01', 'PARAFUSO') returning cod_produto");

        // March 2009 for ANA at FIRMA A: 1.000,00 at 5 % in three instalments.
        r.n1000 = nota({.cliente = r.alfa,
                        .empresa = r.empresa_a,
                        .natureza = r.venda,
                        .emissao = QDate(2009, 3, 10),
                        .comissao = 5,
                        .itens = {{p, 10, 100, 0}},
                        .faturas = 3,
                        .venc = {QDate(2009, 4, 10), QDate(2009, 5, 10), QDate(2009, 6, 10)},
                        .valor = {333.33, 333.33, 333.34}});
        // A non-sale nature counts; IPI, freight, insurance and other expenses; two
        // instalments in April.
        r.n_ipi = nota({.cliente = r.alfa,
                        .empresa = r.empresa_a,
                        .natureza = r.remessa,
                        .emissao = QDate(2009, 3, 15),
                        .frete = 10,
                        .seguro = 2.5,
                        .outras = 1.25,
                        .comissao = 4,
                        .itens = {{p, 3, 11.11, 10}, {p, 7, 0.99, 5}},
                        .faturas = 2,
                        .venc = {QDate(2009, 4, 5), QDate(2009, 4, 25)},
                        .valor = {20, 20}});
        // The first instalment is 0: no receipt.
        nota({.cliente = r.charlie,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2009, 3, 31),
              .comissao = 3,
              .itens = {{p, 1, 100, 0}},
              .faturas = 3,
              .venc = {QDate(2009, 4, 30), QDate(2009, 5, 30), QDate(2009, 6, 30)},
              .valor = {0, 50, 50}});
        // Declares no instalments yet holds one due in April.
        nota({.cliente = r.alfa,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2009, 3, 5),
              .comissao = 10,
              .itens = {{p, 2, 60, 0}},
              .faturas = 0,
              .venc = {QDate(2009, 4, 1)},
              .valor = {100}});
        // No items: its value is the freight alone.
        nota({.cliente = r.alfa,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2009, 3, 25),
              .frete = 50,
              .comissao = 2});
        // Another representative, another company, no representative: never ANA's at A.
        nota({.cliente = r.bravo,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2009, 3, 12),
              .comissao = 3,
              .itens = {{p, 1, 200, 0}},
              .faturas = 1,
              .venc = {QDate(2009, 4, 12)},
              .valor = {200}});
        // This is ANA's customer at FIRMA B: only the "another company" case sees it, as its
        // single April receipt of 300,00 due on the 20th.
        nota({.cliente = r.alfa,
              .empresa = r.empresa_b,
              .natureza = r.venda,
              .emissao = QDate(2009, 3, 20),
              .comissao = 5,
              .itens = {{p, 1, 300, 0}},
              .faturas = 1,
              .venc = {QDate(2009, 4, 20)},
              .valor = {300}});
        // This one has no instalments, and DELTA has no representative, so neither listing of any
        // representative shows it.
        nota({.cliente = r.delta,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2009, 3, 12),
              .comissao = 5,
              .itens = {{p, 1, 400, 0}}});
        // February's invoice of CHARLIE falls due in March.
        nota({.cliente = r.charlie,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2009, 2, 10),
              .comissao = 6,
              .itens = {{p, 4, 25, 0}},
              .faturas = 1,
              .venc = {QDate(2009, 3, 10)},
              .valor = {100}});
        // December: the 31st is in, 1 January of the next year is not.
        nota({.cliente = r.alfa,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2009, 12, 31),
              .comissao = 5,
              .itens = {{p, 1, 600, 0}},
              .faturas = 1,
              .venc = {QDate(2010, 1, 15)},
              .valor = {600}});
        // The December case expects one billing row, so this invoice shows the month stops at the
        // 31st. Having no instalments, it also leaves January's receipts with only December's
        // 600,00.
        nota({.cliente = r.alfa,
              .empresa = r.empresa_a,
              .natureza = r.venda,
              .emissao = QDate(2010, 1, 1),
              .comissao = 5,
              .itens = {{p, 1, 700, 0}}});
        return r;
    }();
    return x;
}

// The representative's invoices at the company, read plainly.
struct NotaRef
{
    int cod, num, faturas;
    QDate emissao;
    double comissao;
    QString cliente;
    // The three slots follow the fatura1..fatura3 columns. Due dates are not coalesced, so
    // ref_recebimentos skips any slot whose date did not parse.
    std::array<QDate, 3> venc;
    std::array<double, 3> valor;
};

QList<NotaRef> notas_ref(int rep, int empresa)
{
    const QStringList linhas = testsupport::AppFixture::rows(
        QString("select n.cod_nota, n.num_nota, coalesce(n.faturas, 0) as faturas, n.data_emissao,"
                " coalesce(n.comissao, 0) as comissao, c.nome, n.fatura1_venc, coalesce(n.fatura1_valor, 0) as v1,"
                " n.fatura2_venc, coalesce(n.fatura2_valor, 0) as v2, n.fatura3_venc,"
                " coalesce(n.fatura3_valor, 0) as v3"
                " from notas n join clientes c on c.cod_cliente = n.cod_cliente"
                " where c.cod_representante = %1 and n.cod_empresa = %2")
            .arg(rep)
            .arg(empresa));
    QList<NotaRef> r;
    for (const QString& l : linhas) {
        // Columns arrive joined by '|'. Slot k reads its date at 6 + 2k and its value at 7 + 2k,
        // so k = 2 reads columns 10 and 11.
        const QStringList c = l.split('|');
        NotaRef n{c[0].toInt(),    c[1].toInt(), c[2].toInt(), QDate::fromString(c[3], Qt::ISODate),
                  c[4].toDouble(), c[5],         {},           {}};
        for (int k = 0; k < 3; ++k) {
            n.venc[k] = QDate::fromString(c[6 + 2 * k], Qt::ISODate);
            n.valor[k] = c[7 + 2 * k].toDouble();
        }
        r.append(n);
    }
    return r;
}

// Billings the plain way: per invoice of the month its value from the invoice's totals,
// the commission at its stored rate and half of it due; by date, then number.
QList<QVariantList> ref_faturamentos(int rep, int empresa, const QDate& mes, bool com_ipi)
{
    QList<NotaRef> notas = notas_ref(rep, empresa);
    // Orders by emission date, then invoice number, the order the billings listing is compared in.
    std::sort(notas.begin(), notas.end(), [](const NotaRef& a, const NotaRef& b) {
        return std::tie(a.emissao, a.num) < std::tie(b.emissao, b.num);
    });
    QList<QVariantList> linhas;
    for (const NotaRef& n : notas) {
        // mes is the first of the month and fim_do_mes its last day. For December 2009 that is 1
        // to 31 December, so the invoice of the 31st counts and that of 1 January 2010 does not.
        if (n.emissao < mes || n.emissao > relatorio::fim_do_mes(mes))
            continue;
        const double v = valor_nota(n.cod, com_ipi).valor;
        // The columns are value, commission and half of it. The invoice of 1.000,00 at 5 % gives
        // 1000 × 5 / 100 = 50,00 commission and 25,00 due.
        linhas.append({n.emissao, n.num, n.cliente, v, v * n.comissao / 100, v * n.comissao / 100 / 2});
    }
    return linhas;
}

// Receipts the plain way: every instalment of every invoice due in the month, a 0 one
// left out; the commission is value x rate / 100 / 2 / FATURAS, 0 without instalments.
QList<QVariantList> ref_recebimentos(int rep, int empresa, const QDate& mes, bool com_ipi)
{
    // Keeps the sort keys beside the finished row. The slot index k keeps two instalments of one
    // invoice due the same month in slot order.
    struct Linha
    {
        QDate venc;
        int num, k;
        QVariantList l;
    };
    QList<Linha> r;
    for (const NotaRef& n : notas_ref(rep, empresa)) {
        for (int k = 0; k < 3; ++k) {
            // A slot is skipped when its date is invalid, it falls outside the month, or its value
            // is 0. The last rule drops CHARLIE's 0 instalment of 30 April.
            if (!n.venc[k].isValid() || n.venc[k] < mes || n.venc[k] > relatorio::fim_do_mes(mes) || n.valor[k] == 0)
                continue;
            const double v = valor_nota(n.cod, com_ipi).valor;
            // The divisor is the declared FATURAS, not the number of rows shown. 1000 × 5 / 100 /
            // 2 / 3 = 8,333… for each of the three months. The invoice of 5 March declares 0
            // instalments, so its 1 April row carries 0.
            const double comissao = n.faturas > 0 ? v * n.comissao / 100 / 2 / n.faturas : 0.0;
            // The whole invoice value repeats on every instalment row. The April total of column 3
            // therefore counts the two-instalment invoice twice.
            r.append({n.venc[k], n.num, k, {n.emissao, n.num, n.cliente, v, n.venc[k], n.valor[k], comissao}});
        }
    }
    std::sort(r.begin(), r.end(), [](const Linha& a, const Linha& b) {
        // Orders by due date, then invoice number, then slot, so April lists the 1st, 5th, 10th
        // and 25th.
        return std::tie(a.venc, a.num, a.k) < std::tie(b.venc, b.num, b.k);
    });
    QList<QVariantList> linhas;
    for (const Linha& x : r)
        linhas.append(x.l);
    return linhas;
}

} // namespace

TEST_F(ComissaoTest, AgainstInvoicesOneByOne)
{
    struct Caso
    {
        const char* nome;
        int rep, empresa, mes, ano;
        const char* tipo;
        bool com_ipi;
        // Each case states the expected row count, so the reference cannot agree with the report
        // by both being empty by mistake.
        int linhas;
    };
    // Billings for ANA at A in March: the invoices of the 5th, 10th, 15th, 25th and 31st, five
    // rows. April receipts: the 1st, 5th, 10th and 25th, four rows, with the 0 instalment of the
    // 30th left out.
    const QList<Caso> casos{
        {"billings: any nature, an invoice without items", f().ana, f().empresa_a, 3, 2009, "faturamentos", true, 5},
        {"billings with IPI on top", f().ana, f().empresa_a, 3, 2009, "faturamentos", false, 5},
        {"receipts: two in one month, a 0 left out, no instalments declared", f().ana, f().empresa_a, 4, 2009,
         "recebimentos", true, 4},
        {"receipts with IPI on top", f().ana, f().empresa_a, 4, 2009, "recebimentos", false, 4},
        {"receipts of an invoice issued the month before", f().ana, f().empresa_a, 3, 2009, "recebimentos", true, 1},
        {"December to the 31st", f().ana, f().empresa_a, 12, 2009, "faturamentos", true, 1},
        {"receipts in January of December's invoice", f().ana, f().empresa_a, 1, 2010, "recebimentos", true, 1},
        {"another representative", f().beto, f().empresa_a, 3, 2009, "faturamentos", true, 1},
        {"another company", f().ana, f().empresa_b, 4, 2009, "recebimentos", true, 1},
        {"a month without invoices", f().ana, f().empresa_a, 7, 2009, "faturamentos", true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const relatorio::Resultado r = roda(parametros(c.rep, c.empresa, c.mes, c.ano, c.tipo), c.com_ipi);
        ASSERT_TRUE(r.ok()) << r.erro.toStdString();
        ASSERT_EQ(r.saidas.size(), 1);
        const relatorio::Dados& d = r.saidas[0];
        // The tipo text alone picks which reference builds the expected rows.
        const bool rec = QString(c.tipo) == "recebimentos";
        const QDate mes(c.ano, c.mes, 1);
        const QList<QVariantList> esperado = rec ? ref_recebimentos(c.rep, c.empresa, mes, c.com_ipi)
                                                 : ref_faturamentos(c.rep, c.empresa, mes, c.com_ipi);
        EXPECT_EQ(esperado.size(), c.linhas);
        confere_linhas(d.linhas(), esperado);
        ASSERT_EQ(d.totais.size(), 1);
        EXPECT_EQ(d.totais[0].rotulo, "Totais:");
        // Receipts total the invoice value, instalment value and commission (columns 3, 5, 6);
        // billings total value, commission and amount due (3, 4, 5).
        for (int col : rec ? QList<int>{3, 5, 6} : QList<int>{3, 4, 5})
            EXPECT_NEAR(d.totais[0].valores.value(col).toDouble(), soma(esperado, col), 1e-6) << col;
    }
}

TEST_F(ComissaoTest, EdgeCasesInFigures)
{
    // Figures are formatted the way the report shows money, so the checks see the same text a
    // reader would, with a comma as decimal mark.
    const QString dinheiro = "#,##0.00";
    const auto texto = [&](const QVariant& v) { return report::displayText(v, dinheiro); };

    // 1.000,00 at 5 %: 50,00 commission, 25,00 due at billing ...
    const relatorio::Dados fat = roda(parametros(f().ana, f().empresa_a, 3, 2009, "faturamentos")).saidas.value(0);
    EXPECT_EQ(fat.titulo, "Listagem de Faturamentos do Representante");
    EXPECT_EQ(fat.parametros, (QStringList{"Representante: ANA REP", "Mês: Março de 2009", "Empresa: FIRMA A"}));
    EXPECT_FALSE(fat.paisagem);
    QStringList titulos;
    for (const relatorio::Coluna& c : fat.colunas)
        titulos << c.titulo;
    EXPECT_EQ(titulos, (QStringList{"Data", "Nº Nota", "Cliente", "Valor Nota", "Comissão", "Devida"}));
    const QList<QVariantList> fl = fat.linhas();
    // The invoice is found by its value. Ten items at 100,00 make the only invoice worth 1000.
    const auto mil = std::find_if(fl.begin(), fl.end(), [](const QVariantList& l) { return l[3].toDouble() == 1000; });
    ASSERT_NE(mil, fl.end());
    EXPECT_EQ(texto((*mil)[4]), "50,00");
    EXPECT_EQ(texto((*mil)[5]), "25,00");

    // ... and 8,33 on each of its instalments' months.
    for (int mes : {4, 5, 6}) {
        const QList<QVariantList> rec =
            roda(parametros(f().ana, f().empresa_a, mes, 2009, "recebimentos")).saidas.value(0).linhas();
        const auto it =
            std::find_if(rec.begin(), rec.end(), [](const QVariantList& l) { return l[3].toDouble() == 1000; });
        ASSERT_NE(it, rec.end()) << mes;
        // 25,00 due after billing shared over three instalments is 25 / 3 = 8,333…, displayed as
        // 8,33.
        EXPECT_NEAR((*it)[6].toDouble(), 25.0 / 3, 1e-9);
        EXPECT_EQ(texto((*it)[6]), "8,33");
    }

    // April: the invoice with two instalments shows twice with its whole value, the 0
    // instalment nowhere, the invoice declaring no instalments with no commission.
    const relatorio::Dados abr = roda(parametros(f().ana, f().empresa_a, 4, 2009, "recebimentos")).saidas.value(0);
    EXPECT_EQ(abr.titulo, "Listagem de Recebimentos do Representante");
    EXPECT_EQ(abr.parametros.value(1), "Mês: Abril de 2009");
    // Uses the same helper the reference uses, so the totals below do not depend on how its IPI,
    // freight, insurance and other expenses add up.
    const double valor_ipi = valor_nota(f().n_ipi, true).valor;
    QList<QDate> vencimentos;
    // The -1 survives if no row is due on 1 April, and the check below then fails.
    double comissao_sem_faturas = -1;
    for (const QVariantList& l : abr.linhas()) {
        vencimentos << l[4].toDate();
        if (l[4].toDate() == QDate(2009, 4, 1))
            comissao_sem_faturas = l[6].toDouble();
    }
    EXPECT_EQ(vencimentos,
              (QList<QDate>{QDate(2009, 4, 1), QDate(2009, 4, 5), QDate(2009, 4, 10), QDate(2009, 4, 25)}));
    EXPECT_EQ(comissao_sem_faturas, 0.0);
    // 120 is the 2 × 60,00 invoice declaring no instalments, the IPI invoice counts once per April
    // instalment, and 1000 is the three-instalment invoice.
    EXPECT_NEAR(abr.totais[0].valores[3].toDouble(), 120 + 2 * valor_ipi + 1000, 1e-9);
    EXPECT_NEAR(abr.totais[0].valores[5].toDouble(), 100 + 20 + 20 + 333.33, 1e-9);
    // The IPI invoice at 4 % over 2 declared instalments adds value × 4 / 100 / 2 / 2 per row. 25
    // / 3 comes from the 1.000,00 invoice, and the no-instalment invoice adds 0.
    EXPECT_NEAR(abr.totais[0].valores[6].toDouble(), 2 * (valor_ipi * 4 / 100 / 2 / 2) + 25.0 / 3, 1e-9);
}

TEST_F(ComissaoTest, MovedCustomerTakesItsInvoices)
{
    const auto linhas = [&](int rep, const char* tipo, int mes) {
        return roda(parametros(rep, f().empresa_a, mes, 2009, tipo)).saidas.value(0).linhas().size();
    };
    // ANA's one March receipt is CHARLIE's February invoice due on 10 March.
    EXPECT_EQ(linhas(f().ana, "recebimentos", 3), 1);
    EXPECT_EQ(linhas(f().beto, "recebimentos", 3), 0);
    EXPECT_EQ(linhas(f().ana, "faturamentos", 3), 5);
    // After the move, the same invoices follow CHARLIE to BETO. The representative is read from
    // the customer's current row, not from anything stored on the invoice.
    fx->exec(
        QString("update clientes set cod_representante = %1 where cod_cliente = %2").arg(f().beto).arg(f().charlie));
    EXPECT_EQ(linhas(f().ana, "recebimentos", 3), 0);
    EXPECT_EQ(linhas(f().beto, "recebimentos", 3), 1);
    EXPECT_EQ(linhas(f().ana, "faturamentos", 3), 4);
    // BETO now bills BRAVO's 200,00 and CHARLIE's invoice of 31 March; ANA keeps the other four.
    EXPECT_EQ(linhas(f().beto, "faturamentos", 3), 2);
    // Restores CHARLIE to ANA, because the data is shared by every test of the suite and the
    // others count on the original assignment.
    fx->exec(
        QString("update clientes set cod_representante = %1 where cod_cliente = %2").arg(f().ana).arg(f().charlie));
}

TEST_F(ComissaoTest, RefusedParameters)
{
    const QString rep = QString::number(f().ana), emp = QString::number(f().empresa_a);
    const QString sem_rep = "Você deve informar o representante.";
    struct Caso
    {
        relatorio::Parametros p;
        QString erro, campo;
    };
    // A non-numeric code is reported as not registered, with the same wording as an unknown
    // number.
    const QList<Caso> casos{
        {{{"empresa", emp}}, sem_rep, "representante"},
        {{{"representante", "999999"}, {"empresa", emp}},
         "O representante 999999 não está cadastrado.",
         "representante"},
        {{{"representante", "x"}, {"empresa", emp}}, "O representante x não está cadastrado.", "representante"},
        // The representative is asked for first.
        {{}, sem_rep, "representante"},
        // The company is required: no run covers every company.
        {{{"representante", rep}}, relatorio::kSemEmpresa, "empresa"},
        {{{"representante", rep}, {"empresa", "999999"}}, "A empresa 999999 não está cadastrada.", "empresa"},
        {{{"representante", rep}, {"empresa", emp}, {"mes", "13"}}, relatorio::kMesInvalido, "mes"},
        {{{"representante", rep}, {"empresa", emp}, {"mes", "0"}}, relatorio::kMesInvalido, "mes"},
        {{{"representante", rep}, {"empresa", emp}, {"ano", "1799"}}, relatorio::kMesInvalido, "ano"},
        {{{"representante", rep}, {"empresa", emp}, {"tipo", "vendas"}}, "Tipo: faturamentos ou recebimentos.", "tipo"},
    };
    for (const Caso& c : casos) {
        const relatorio::Resultado r = roda(c.p);
        EXPECT_EQ(r.erro, c.erro) << c.campo.toStdString();
        EXPECT_EQ(r.campo, c.campo);
        // A refused run produces no output at all, not an empty listing.
        EXPECT_TRUE(r.saidas.isEmpty());
    }
    // Month and year left blank are this month's; billings by default.
    const relatorio::Resultado r = roda({{"representante", rep}, {"empresa", emp}});
    ASSERT_TRUE(r.ok());
    // The month name is taken from nomes_meses at index month − 1, as the report labels it.
    EXPECT_EQ(r.saidas[0].parametros.value(1), QString("Mês: %1 de %2")
                                                   .arg(relatorio::nomes_meses()[QDate::currentDate().month() - 1])
                                                   .arg(QDate::currentDate().year()));
    EXPECT_EQ(r.saidas[0].titulo, "Listagem de Faturamentos do Representante");
}

TEST_F(ComissaoTest, ParameterWindow)
{
    TFImp_comissao_representante w;
    EXPECT_EQ(w.windowTitle(), "Relatório de Comissões dos Representantes");
    QStringList meses;
    for (int i = 0; i < w.edmes->count(); ++i)
        meses << w.edmes->itemText(i);
    EXPECT_EQ(meses, (QStringList{"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho", "Agosto",
                                  "Setembro", "Outubro", "Novembro", "Dezembro"}));
    // The year range in the window matches the parameter check, which refuses 1799.
    EXPECT_EQ(w.edano->minimum(), 1800);
    EXPECT_EQ(w.edano->maximum(), 3000);
    EXPECT_TRUE(w.ckfat->isChecked());

    // Shown: this month and year, the month list focused.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.edmes->currentIndex(), QDate::currentDate().month() - 1);
    EXPECT_EQ(w.edano->value(), QDate::currentDate().year());
    EXPECT_EQ(QApplication::focusWidget(), w.edmes);
    // Return on the month list moves focus on to the year.
    QTest::keyClick(w.edmes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edano);

    // Each missing key is told and its field focused.
    struct Caso
    {
        int rep, empresa;
        QString mensagem;
        QWidget* foco;
    };
    // Each case passes -1 for the key whose absence the message names.
    for (const Caso& c : {Caso{-1, f().empresa_a, "Você deve informar o representante.", w.EdRepresentante},
                          Caso{f().ana, -1, relatorio::kSemEmpresa, w.edempresa}}) {
        w.EdRepresentante->setKey(c.rep);
        w.edempresa->setKey(c.empresa);
        // Focus is moved away first, so the check proves that imprime itself puts focus on the
        // field in error.
        w.BtVoltar->setFocus();
        // The hook collects the messages imprime raises, so the test can read them.
        ui::MsgHook hook;
        EXPECT_FALSE(w.imprime());
        EXPECT_EQ(testsupport::messages(hook), QStringList{c.mensagem});
        EXPECT_EQ(w.focusWidget(), c.foco);
    }

    // A run with the chosen fields; shown again, the window keeps them.
    w.edmes->setCurrentIndex(3);
    w.edano->setValue(2009);
    w.edempresa->setKey(f().empresa_a);
    w.ckrec->setChecked(true);
    int previews = 0;
    // The hook runs when the preview is shown; counting calls proves exactly one preview per
    // imprime.
    TPreviewRelatorio::ao_mostrar = [&](TPreviewRelatorio& p) {
        ++previews;
        EXPECT_EQ(p.dados().titulo, "Listagem de Recebimentos do Representante");
        EXPECT_EQ(p.dados().parametros.value(1), "Mês: Abril de 2009");
        EXPECT_EQ(p.dados().linhas().size(), 4);
    };
    EXPECT_TRUE(w.imprime());
    // Cleared so later tests that show a preview do not run these checks.
    TPreviewRelatorio::ao_mostrar = nullptr;
    EXPECT_EQ(previews, 1);
    // Hiding and showing again must keep April 2009 and receipts, not reset to the current month
    // as the first show did.
    w.hide();
    w.show();
    EXPECT_EQ(w.edmes->currentIndex(), 3);
    EXPECT_EQ(w.edano->value(), 2009);
    EXPECT_TRUE(w.ckrec->isChecked());
    w.hide();
}

TEST_F(ComissaoTest, CommandLine)
{
    const ProgramaTeste programa(fx->database());
    const QString pdf = programa.arquivo("rec.pdf");
    // The program opens the database file itself: this process lets go of it meanwhile.
    DmConexao->Db.close();
    QString saida;
    // ANA's April receipts at FIRMA A are written as a PDF; exit code 0 means the run succeeded.
    EXPECT_EQ(programa.executa({"--report", "11", "--param", QString("representante=%1").arg(f().ana), "--param",
                                QString("empresa=%1").arg(f().empresa_a), "--param", "mes=4", "--param", "ano=2009",
                                "--param", "tipo=recebimentos", "--pdf", pdf},
                               &saida),
              0)
        << saida.toStdString();
    // Without a representative, the run exits with 2, prints the message and writes no PDF.
    EXPECT_EQ(programa.executa({"--report", "11", "--param", QString("empresa=%1").arg(f().empresa_a), "--pdf",
                                programa.arquivo("x.pdf")},
                               &saida),
              2);
    EXPECT_TRUE(saida.contains("Você deve informar o representante.")) << saida.toStdString();
    EXPECT_FALSE(QFile::exists(programa.arquivo("x.pdf")));
    // Reopened so the tests that follow in this process can query again.
    DmConexao->Db.open();
    const QStringList paginas = paginas_pdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    // 10/04/2009 and 8,33 come from the 1.000,00 invoice's first instalment.
    for (const char* t : {"Listagem de Recebimentos do Representante", "Representante: ANA REP", "Mês: Abril de 2009",
                          "Empresa: FIRMA A", "Vencimento", "Valor Parc", "10/04/2009", "8,33", "Totais:"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t;
}

// On a copy of the benchmark database named by MVX_COMISSAO_DB (left unchanged): both
// kinds for the representative with most customers, in the month before the last
// invoice's, each under 2 s (the best of five runs, as a warm cache gives it).
TEST(ComissaoEscala, UnderTwoSecondsOnBenchmarkData)
{
    const QString base = qEnvironmentVariable("MVX_COMISSAO_DB");
    if (base.isEmpty())
        GTEST_SKIP() << "MVX_COMISSAO_DB names a copy of the benchmark database";
    app::createDataModules([base] { return base; });
    // rdb$database is the single-row system table of Firebird, so one row holds all three picks:
    // the representative with most customers, the smallest company code and the latest emission
    // date.
    const QStringList escolha = testsupport::AppFixture::rows(
        "select (select first 1 cod_representante from clientes where cod_representante is not null"
        "   group by cod_representante order by count(*) desc) as rep,"
        " (select min(cod_empresa) from empresas) as empresa, (select max(data_emissao) from notas) as dia"
        " from rdb$database");
    const QStringList c = escolha.value(0).split('|');
    ASSERT_EQ(c.size(), 3);
    // Uses the month before the last invoice's month.
    const QDate mes = QDate::fromString(c[2], Qt::ISODate).addMonths(-1);
    for (const char* tipo : {"faturamentos", "recebimentos"}) {
        const relatorio::Parametros p{{"representante", c[0]},
                                      {"empresa", c[1]},
                                      {"mes", QString::number(mes.month())},
                                      {"ano", QString::number(mes.year())},
                                      {"tipo", tipo}};
        double melhor = 1e9;
        qsizetype linhas = 0;
        // Keeps the fastest of five runs and the row count of the last run.
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const relatorio::Resultado r = relatorio::definicao(11)->executa(p, true);
            melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
            ASSERT_TRUE(r.ok()) << r.erro.toStdString();
            linhas = r.saidas[0].linhas().size();
        }
        std::cout << tipo << ": " << linhas << " linhas, " << melhor << " ms" << std::endl;
        EXPECT_GT(linhas, 0);
        EXPECT_LT(melhor, 2000) << tipo;
    }
    // Releases the data modules created for this database.
    app::destroyDataModules();
}
