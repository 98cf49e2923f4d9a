// Every report's declared parameters are checked before its run, in the declaration's
// order: a bad value of each gives that parameter's own message and field, and when
// several are bad the first one told is the one the windows always told first.
#include "Relatorios.h"

#include <QSet>

TEST_F(RelatoriosTest, EachDeclaredParameterRefusesABadValueWithItsMessage)
{
    // Codes of the fixture's company and representative, as the text a parameter carries.
    const QString a = QString::number(b().empresa_a), ana = QString::number(b().rep_ana);
    const QString periodo = "Você deve informar o período.";
    const QString contas = "Contas: pagas, nao_pagas ou todas.";
    const QString anos = "Imprimir Quantos Anos Anteriores: de 0 a 50.";
    // Cases that apply alike to several reports list them all, so that each report is checked on
    // its own.
    struct Caso
    {
        QList<int> relatorios;
        relatorio::Parametros p;
        QString erro, campo;
    };
    // Cases with no parameters show which parameter each report requires first: data for 1, mes
    // for 2 to 5, empresa for 6 and 7.
    const QList<Caso> casos{
        {{1}, {}, relatorio::kDataInvalida, "data"},
        {{1}, {{"data", "31/02/2009"}}, relatorio::kDataInvalida, "data"},
        {{1}, {{"data", "05/03/2009"}, {"empresa", "x"}}, "A empresa x não está cadastrada.", "empresa"},
        {{2, 3, 4, 5}, {{"mes", "13/2009"}}, relatorio::kMesInvalido, "mes"},
        {{2, 3, 4, 5}, {}, relatorio::kMesInvalido, "mes"},
        {{2}, {{"mes", "03/2009"}, {"representante", "0"}}, "O representante 0 não está cadastrado.", "representante"},
        {{3}, {{"mes", "03/2009"}, {"cliente", "abc"}}, "O cliente abc não está cadastrado.", "cliente"},
        {{3, 5}, {{"mes", "03/2009"}, {"anos", "51"}}, anos, "anos"},
        {{3, 5}, {{"mes", "03/2009"}, {"anos", "dois"}}, anos, "anos"},
        {{6, 7}, {}, relatorio::kSemEmpresa, "empresa"},
        {{6, 7}, {{"empresa", "-5"}}, "A empresa -5 não está cadastrada.", "empresa"},
        {{6, 7}, {{"empresa", a}, {"data1", "1/1/09"}}, relatorio::kDataInvalida, "data1"},
        {{6, 7}, {{"empresa", a}, {"data2", "31/04/2009"}}, relatorio::kDataInvalida, "data2"},
        {{6, 7}, {{"empresa", a}, {"contas", "algumas"}}, contas, "contas"},
        {{8}, {{"de", "x"}}, relatorio::kDataInvalida, "de"},
        {{8}, {{"ate", "30/02/2011"}}, relatorio::kDataInvalida, "ate"},
        {{8}, {{"cliente", "999999"}}, "O cliente 999999 não está cadastrado.", "cliente"},
        {{9, 10}, {{"data2", "31/12/2009"}, {"empresa", a}}, periodo, "data1"},
        {{9, 10}, {{"data1", "01/01/2009"}, {"data2", "12/2009"}, {"empresa", a}}, periodo, "data2"},
        {{9, 10}, {{"data1", "01/01/2009"}, {"data2", "31/12/2009"}}, relatorio::kSemEmpresa, "empresa"},
        {{9, 10},
         {{"data1", "01/01/2009"}, {"data2", "31/12/2009"}, {"empresa", "999999"}},
         "A empresa 999999 não está cadastrada.",
         "empresa"},
        {{11}, {{"empresa", a}}, "Você deve informar o representante.", "representante"},
        {{11}, {{"representante", "x"}, {"empresa", a}}, "O representante x não está cadastrado.", "representante"},
        {{11}, {{"representante", ana}}, relatorio::kSemEmpresa, "empresa"},
        {{11}, {{"representante", ana}, {"empresa", "0"}}, "A empresa 0 não está cadastrada.", "empresa"},
        {{11}, {{"representante", ana}, {"empresa", a}, {"mes", "13"}}, relatorio::kMesInvalido, "mes"},
        {{11}, {{"representante", ana}, {"empresa", a}, {"ano", "3001"}}, relatorio::kMesInvalido, "ano"},
        {{11},
         {{"representante", ana}, {"empresa", a}, {"tipo", "vendas"}},
         "Tipo: faturamentos ou recebimentos.",
         "tipo"},
    };
    // This collects the field each refusal actually named (r.campo, not c.campo), so coverage
    // counts only what the reports did.
    QSet<QString> refusados; // "report:parameter"
    for (const Caso& c : casos)
        for (int n : c.relatorios) {
            // The trace names the report and the field, since each case runs once per listed
            // report.
            SCOPED_TRACE(QString("relatório %1, %2").arg(n).arg(c.campo).toStdString());
            const relatorio::Resultado r = recusa(n, c.p);
            EXPECT_EQ(r.erro, c.erro);
            EXPECT_EQ(r.campo, c.campo);
            refusados.insert(QString("%1:%2").arg(n).arg(r.campo));
        }
    // Every parameter a report declares, but a flag (which nothing refuses), has its case.
    for (const relatorio::Definicao& d : relatorio::definicoes())
        for (const relatorio::Parametro& x : d.parametros) {
            // Any non-flag parameter declared without a refusing case here fails the test, so a
            // new parameter needs a case added above.
            if (x.tipo != relatorio::Tipo::Marca) {
                EXPECT_TRUE(refusados.contains(QString("%1:%2").arg(d.numero).arg(x.nome)))
                    << d.numero << " " << x.nome.toStdString();
            }
        }
}

TEST_F(RelatoriosTest, SeveralBadParametersTellTheFirstOneAsBefore)
{
    const QString a = QString::number(b().empresa_a), ana = QString::number(b().rep_ana);
    struct Caso
    {
        int relatorio;
        relatorio::Parametros p;
        QString erro, campo;
    };
    // When several values are bad, only the first in checking order is told. For example, report
    // 11 with a bad month and company but no representative blames the representative.
    const QList<Caso> casos{
        // The representative, then the company, before the month.
        {11, {{"mes", "13"}, {"empresa", "x"}}, "Você deve informar o representante.", "representante"},
        {11, {{"representante", ana}, {"mes", "13"}, {"ano", "1"}}, relatorio::kSemEmpresa, "empresa"},
        {11, {{"representante", ana}, {"empresa", a}, {"mes", "13"}, {"ano", "1"}}, relatorio::kMesInvalido, "mes"},
        // A span's order before the customer.
        {8, {{"de", "11/05/2011"}, {"ate", "10/05/2011"}, {"cliente", "999999"}}, relatorio::kDatasInvertidas, "de"},
        // The company before the dates; the dates' span before the choice.
        {6, {{"data1", "x"}, {"contas", "x"}}, relatorio::kSemEmpresa, "empresa"},
        {7,
         {{"empresa", a}, {"data1", "02/01/2009"}, {"data2", "01/01/2009"}, {"contas", "x"}},
         relatorio::kDatasInvertidas,
         "data1"},
        // The period's span before the company.
        {9,
         {{"data1", "02/01/2009"}, {"data2", "01/01/2009"}, {"empresa", "999999"}},
         relatorio::kDatasInvertidas,
         "data1"},
        // The customer before the month, the month before the years.
        {3, {{"cliente", "999999"}, {"anos", "-1"}}, "O cliente 999999 não está cadastrado.", "cliente"},
        {5, {{"mes", "x"}, {"anos", "-1"}}, relatorio::kMesInvalido, "mes"},
    };
    for (const Caso& c : casos) {
        // The report number labels any failure, since the cases differ by report.
        SCOPED_TRACE(c.relatorio);
        const relatorio::Resultado r = recusa(c.relatorio, c.p);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.campo, c.campo);
    }
}
