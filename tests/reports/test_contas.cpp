// The receivables by due date and by customer against the invoices' instalment columns
// read one invoice at a time: FATURAS bounding the instalments, the date bounds, paid
// marks, the company, sale invoices only, the running total, refused parameters.
#include "Relatorios.h"

#include <algorithm>

using namespace dados_teste;

namespace {

// One instalment with its invoice and customer. pago is its mark, empty when the column is null.
struct Parcela
{
    QDate venc;
    double valor;
    int num_nota;
    QString cliente, cidade, estado, representante, pago;
};

// Reads sale invoices of the company only. Customers and representatives are left-joined, so a
// customer without a representative yields an empty name.
QList<Parcela> referencia(int empresa, const QDate& d1, const QDate& d2, const QString& contas)
{
    const QStringList notas = testsupport::AppFixture::rows(
        QString("select n.num_nota, n.faturas, c.nome, c.cidade, c.estado, coalesce(r.nome, '') as rep,"
                " n.fatura1_venc, n.fatura1_valor, coalesce(n.fatura1_pago, '') as pago1,"
                " n.fatura2_venc, n.fatura2_valor, coalesce(n.fatura2_pago, '') as pago2,"
                " n.fatura3_venc, n.fatura3_valor, coalesce(n.fatura3_pago, '') as pago3"
                " from notas n join naturezas na on na.cod_natureza = n.cod_natureza"
                " left join clientes c on c.cod_cliente = n.cod_cliente"
                " left join representantes r on r.cod_representante = c.cod_representante"
                " where na.venda = 'S' and n.cod_empresa = %1")
            .arg(empresa));
    QList<Parcela> r;
    for (const QString& linha : notas) {
        const QStringList c = linha.split('|');
        // k stops at FATURAS and at 3. An invoice declaring 0 instalments adds nothing, whatever
        // its slots hold. Slot k reads columns 6 + 3k, 7 + 3k and 8 + 3k.
        for (int k = 0; k < c[1].toInt() && k < 3; ++k) {
            const Parcela p{QDate::fromString(c[6 + 3 * k], Qt::ISODate),
                            c[7 + 3 * k].toDouble(),
                            c[0].toInt(),
                            c[2],
                            c[3],
                            c[4],
                            c[5],
                            c[8 + 3 * k]};
            // A date that isn't valid leaves its side open, so an end date alone keeps every
            // overdue instalment.
            if ((d1.isValid() && p.venc < d1) || (d2.isValid() && p.venc > d2))
                continue;
            // nao_pagas keeps only 'N', so an empty mark is dropped. Any other contas value keeps
            // every instalment.
            if ((contas == "pagas" && p.pago != "S") || (contas == "nao_pagas" && p.pago != "N"))
                continue;
            r.append(p);
        }
    }
    return r;
}

} // namespace

TEST_F(RelatoriosTest, ContasAgainstInstalmentsOneByOne)
{
    struct Caso
    {
        const char* nome;
        int empresa;
        QString data1, data2, contas;
        int parcelas;
    };
    const QList<Caso> casos{
        {"both dates empty", b().empresa_a, "", "", "todas", 3},
        {"only the end date: overdue included", b().empresa_a, "", "05/04/2009", "todas", 2},
        {"a span", b().empresa_b, "01/04/2009", "30/04/2009", "todas", 1},
        {"paid", b().empresa_b, "", "", "pagas", 1},
        {"not paid leaves out an empty mark", b().empresa_a, "", "", "nao_pagas", 1},
        {"three instalments", b().empresa_b, "", "", "todas", 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const relatorio::Parametros p{
            {"empresa", QString::number(c.empresa)}, {"data1", c.data1}, {"data2", c.data2}, {"contas", c.contas}};
        // The reference gets the same parsed dates the report is given as text.
        QList<Parcela> esperado = referencia(c.empresa, relatorio::data(c.data1), relatorio::data(c.data2), c.contas);
        EXPECT_EQ(esperado.size(), c.parcelas);

        // By due date, then customer.
        std::stable_sort(esperado.begin(), esperado.end(), [](const Parcela& a, const Parcela& b) {
            return a.venc != b.venc ? a.venc < b.venc : a.cliente < b.cliente;
        });
        QList<QVariantList> linhas;
        double total = 0;
        for (const Parcela& x : esperado) {
            linhas.append({x.venc, x.valor, x.cliente, x.num_nota, x.pago});
            total += x.valor;
        }
        const relatorio::Dados d6 = roda(6, p).value(0);
        confere_linhas(d6.linhas(), linhas);
        EXPECT_NEAR(d6.totais.value(0).valores.value(1).toDouble(), total, 1e-9);
        EXPECT_EQ(d6.parametros.value(0), "Data: " + c.data1 + " até " + c.data2);

        // By customer, then invoice, with the running total.
        std::stable_sort(esperado.begin(), esperado.end(), [](const Parcela& a, const Parcela& b) {
            return a.cliente != b.cliente ? a.cliente < b.cliente : a.num_nota < b.num_nota;
        });
        linhas.clear();
        double acumulado = 0;
        for (const Parcela& x : esperado) {
            acumulado += x.valor;
            linhas.append({x.cliente, x.cidade, x.estado, x.representante, x.venc, acumulado, x.num_nota});
        }
        const relatorio::Dados d7 = roda(7, p).value(0);
        confere_linhas(d7.linhas(), linhas);
        EXPECT_NEAR(d7.totais.value(0).valores.value(5).toDouble(), total, 1e-9);
    }
    // 100,00, 50,00 and 25,00 run to 100,00, 150,00 and 175,00.
    const QList<QVariantList> bravo = roda(7, {{"empresa", QString::number(b().empresa_b)}}).value(0).linhas();
    QList<double> valores;
    for (const QVariantList& l : bravo)
        valores << l[5].toDouble();
    EXPECT_EQ(valores, (QList<double>{100, 150, 175}));
    // A customer without a representative is listed by customer too.
    const QList<QVariantList> a = roda(7, {{"empresa", QString::number(b().empresa_a)}}).value(0).linhas();
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](const QVariantList& l) { return l[0] == "CHARLIE ME"; }));
    EXPECT_EQ(roda(6, {{"empresa", QString::number(b().empresa_a)}, {"contas", "pagas"}}).value(0).parametros.value(1),
              "Contas: Pagas");
}

TEST_F(RelatoriosTest, ContasRefuseBadParameters)
{
    const QString a = QString::number(b().empresa_a);
    struct Caso
    {
        relatorio::Parametros p;
        QString erro, campo;
    };
    const QList<Caso> casos{
        {{{"data1", "01/01/2009"}}, relatorio::kSemEmpresa, "empresa"},
        {{{"empresa", "999999"}}, "A empresa 999999 não está cadastrada.", "empresa"},
        {{{"empresa", a}, {"data1", "02/01/2009"}, {"data2", "01/01/2009"}},
         "A data inicial é posterior à data final.",
         "data1"},
        {{{"empresa", a}, {"data1", "32/01/2009"}}, relatorio::kDataInvalida, "data1"},
        {{{"empresa", a}, {"data2", "01/13/2009"}}, relatorio::kDataInvalida, "data2"},
    };
    // Both report definitions, 6 and 7, must refuse each case with the same message and field.
    for (int n : {6, 7})
        for (const Caso& c : casos) {
            const relatorio::Resultado r = recusa(n, c.p);
            EXPECT_EQ(r.erro, c.erro);
            EXPECT_EQ(r.campo, c.campo);
        }
}
