// Daily billing and month to date: the rows and sums against the invoices taken one at a
// time through their own totals; customers without a representative counted; the stored
// commission rate and ICMS value; a day without invoices; refused parameters.
#include "Relatorios.h"

#include "db/Dm_Conexao.h"

using namespace dados_teste;

namespace {

struct Referencia
{
    QList<QVariantList> linhas;
    QVariantList dia, mes;
};

// The plain way: every sale invoice of the month up to the day, one at a time.
Referencia referencia(const QDate& dia, int empresa, bool com_ipi)
{
    const QString cond = empresa < 0 ? QString() : QStringLiteral(" and n.cod_empresa = %1").arg(empresa);
    const QStringList notas = testsupport::AppFixture::rows(
        QStringLiteral("select n.cod_nota, n.data_emissao, c.nome, c.cidade, c.estado, coalesce(r.nome, ''),"
                       " n.valor_icms, n.comissao from notas n join naturezas na on na.cod_natureza = n.cod_natureza"
                       " join clientes c on c.cod_cliente = n.cod_cliente"
                       " left join representantes r on r.cod_representante = c.cod_representante"
                       " where na.venda = 'S' and n.data_emissao between '%1' and '%2'%3 order by c.nome, n.num_nota")
            .arg(QDate(dia.year(), dia.month(), 1).toString("yyyy-MM-dd"), dia.toString("yyyy-MM-dd"), cond));
    Referencia r;
    double dv = 0, di = 0, dc = 0, dm = 0, mv = 0, mi = 0, mc = 0, mm = 0;
    for (const QString& linha : notas) {
        const QStringList c = linha.split('|');
        const ValorNota v = valor_nota(c[0].toInt(), com_ipi);
        const double icms = c[6].toDouble(), comissao = c[7].toDouble() * v.valor / 100;
        mv += v.valor, mi += v.ipi, mc += icms, mm += comissao;
        if (QDate::fromString(c[1], Qt::ISODate) != dia)
            continue;
        dv += v.valor, di += v.ipi, dc += icms, dm += comissao;
        r.linhas.append({c[2], c[3], c[4], c[5], v.valor, v.ipi, icms, comissao});
    }
    r.dia = {QVariant(), QVariant(), QVariant(), QVariant(), dv, di, dc, dm};
    r.mes = {QVariant(), QVariant(), QVariant(), QVariant(), mv, mi, mc, mm};
    return r;
}

} // namespace

TEST_F(RelatoriosTest, FaturamentoDiaAgainstInvoicesOneByOne)
{
    struct Caso
    {
        const char* nome;
        QDate dia;
        int empresa; // -1: all
        bool com_ipi;
        QStringList clientes;
        QString cabecalho_empresa;
    };
    const QList<Caso> casos{
        {"day, all companies, one without representative",
         QDate(2009, 3, 5),
         -1,
         true,
         {"ALFA LTDA", "BRAVO SA", "CHARLIE ME"},
         "Empresa: Todas"},
        {"day, one company, IPI on top",
         QDate(2009, 3, 5),
         b().empresa_a,
         false,
         {"ALFA LTDA", "CHARLIE ME"},
         "Empresa: FIRMA A"},
        {"first day of the month", QDate(2009, 3, 1), -1, true, {"BRAVO SA"}, "Empresa: Todas"},
        {"day without invoices", QDate(2009, 3, 6), -1, true, {}, "Empresa: Todas"},
        {"other company, other month", QDate(2009, 2, 27), b().empresa_b, true, {"ALFA LTDA"}, "Empresa: FIRMA B"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        relatorio::Parametros p{{"data", c.dia.toString("dd/MM/yyyy")}};
        if (c.empresa >= 0)
            p["empresa"] = QString::number(c.empresa);
        const QList<relatorio::Dados> saidas = roda(1, p, c.com_ipi);
        ASSERT_EQ(saidas.size(), 1);
        const relatorio::Dados& d = saidas[0];
        const Referencia r = referencia(c.dia, c.empresa, c.com_ipi);
        confere_linhas(d.linhas(), r.linhas);
        ASSERT_EQ(d.totais.size(), 2);
        EXPECT_EQ(d.totais[0].rotulo, "Total do dia:");
        EXPECT_EQ(d.totais[1].rotulo, "Acumulado até a data no mês:");
        confere_linhas({d.totais[0].valores, d.totais[1].valores}, {r.dia, r.mes});
        QStringList clientes;
        for (const QVariantList& l : d.linhas())
            clientes << l[0].toString();
        EXPECT_EQ(clientes, c.clientes);
        EXPECT_EQ(d.parametros.value(0),
                  "Relatório de faturamento diário e acumulado do mês   -   Dia: " + c.dia.toString("dd/MM/yyyy"));
        EXPECT_EQ(d.parametros.value(1), c.cabecalho_empresa);
    }
}

TEST_F(RelatoriosTest, FaturamentoDiaFiguresWorkedByHand)
{
    const relatorio::Dados d = roda(1, {{"data", "05/03/2009"}}, true).value(0);
    const QList<QVariantList> linhas = d.linhas();
    ASSERT_EQ(linhas.size(), 3);
    // 10 x 10,10 with 10 % IPI inside, 3 x 1,99, freight 10, insurance 2,50, other 1,25;
    // commission at the invoice's 4 %, not the customer's 5 %.
    EXPECT_NEAR(linhas[0][4].toDouble(), 120.72, 1e-9);
    EXPECT_NEAR(linhas[0][7].toDouble(), 120.72 * 0.04, 1e-9);
    EXPECT_EQ(linhas[2][3].toString(), ""); // no representative, listed all the same
    // On the first of the month the day and the month to date are the same invoices and
    // agree, ICMS included (stored value 9,50, reduced base 0).
    const relatorio::Dados primeiro = roda(1, {{"data", "01/03/2009"}}).value(0);
    for (int col = 4; col < 8; ++col)
        EXPECT_NEAR(primeiro.totais[0].valores[col].toDouble(), primeiro.totais[1].valores[col].toDouble(), 1e-9);
    EXPECT_NEAR(primeiro.totais[0].valores[6].toDouble(), 9.5, 1e-9);
}

TEST_F(RelatoriosTest, FaturamentoDiaRefusesBadParameters)
{
    struct Caso
    {
        relatorio::Parametros p;
        QString erro, campo;
    };
    const QList<Caso> casos{
        {{{"data", ""}}, relatorio::kDataInvalida, "data"},
        {{{"data", "31/02/2009"}}, relatorio::kDataInvalida, "data"},
        {{{"data", "5/3/09x"}}, relatorio::kDataInvalida, "data"},
        // A company given that is not registered is named, not asked for again.
        {{{"data", "05/03/2009"}, {"empresa", "abc"}}, "A empresa abc não está cadastrada.", "empresa"},
        {{{"data", "05/03/2009"}, {"empresa", "999999"}}, "A empresa 999999 não está cadastrada.", "empresa"},
        {{{"data", "05/03/2009"}, {"empresa", "-5"}}, "A empresa -5 não está cadastrada.", "empresa"},
    };
    for (const Caso& c : casos) {
        const relatorio::Resultado r = recusa(1, c.p);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.campo, c.campo);
    }
}
