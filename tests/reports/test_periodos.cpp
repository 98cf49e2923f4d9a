// Sales by product period by period and the customers' records, against the items taken
// one at a time: the previous years whole, the months of the year, runs of 13 and 7
// periods, products never sold or sold only outside the span, a customer chosen or all
// of them each on its own pages, the average price without IPI.
#include "Relatorios.h"

#include "core/InvoiceAmounts.h"

#include <QSet>
#include <QTemporaryDir>

using namespace dados_teste;

namespace {

// One invoice item from a sale: customer, product, issue date, quantity, price and ipi. The tests
// rebuild every expected figure from a flat list of these, scanned item by item.
struct ItemVendido
{
    int cliente, produto;
    QDate data;
    double quantidade, preco, ipi;
};

// Each fixture row is one '|'-joined string in the select's column order. The fields are split by
// position, so the select's columns must stay in the same order as the struct initialiser. Only
// items whose nature has venda = 'S' are kept.
QList<ItemVendido> itens_vendidos()
{
    QList<ItemVendido> r;
    for (const QString& linha : testsupport::AppFixture::rows(
             "select n.cod_cliente, i.cod_produto, n.data_emissao, i.quantidade, i.preco, i.ipi from itens i"
             " join notas n on n.cod_nota = i.cod_nota join naturezas na on na.cod_natureza = n.cod_natureza"
             " where na.venda = 'S'")) {
        const QStringList c = linha.split('|');
        r.append({c[0].toInt(), c[1].toInt(), QDate::fromString(c[2], Qt::ISODate), c[3].toDouble(), c[4].toDouble(),
                  c[5].toDouble()});
    }
    return r;
}

// Both ends are inclusive, so an item dated exactly on a period's fim counts in that period.
bool no_periodo(const QDate& d, const relatorio::Periodo& p)
{
    return d >= p.inicio && d <= p.fim;
}

} // namespace

TEST_F(RelatoriosTest, VendasProdutosAgainstItemsOneByOne)
{
    // mes is MM/yyyy and anos is the number of previous years. nao drops products with no sale in
    // the span. colunas_por_run is how the periods split across separate outputs, and produtos is
    // the codes expected, in order.
    struct Caso
    {
        QString mes;
        int anos;
        bool nao;
        QList<int> colunas_por_run; // periods in each run
        QStringList produtos;
    };
    // The period count is anos plus the month's number. For 03/2009 with 2 years that gives 5:
    // 2007, 2008 and three months. For 12/2009 with 2 years it gives 14, more than one output
    // holds, so they split 13 + 1. For 02/2009 with 0 years it gives just 2 months.
    const QList<Caso> casos{
        {"03/2009", 2, false, {5}, {"A01", "B02", "C03", "D04"}},
        {"03/2009", 2, true, {5}, {"A01", "B02"}}, // D04 sold only in 2006, C03 never
        {"03/2009", 3, true, {6}, {"A01", "B02", "D04"}},
        {"12/2009", 2, false, {13, 1}, {"A01", "B02", "C03", "D04"}},
        {"02/2009", 0, false, {2}, {"A01", "B02", "C03", "D04"}},
    };
    // Items are read once and reused for every case.
    const QList<ItemVendido> itens = itens_vendidos();
    const QStringList produtos =
        testsupport::AppFixture::rows("select cod_produto, codigo, nome from produtos order by codigo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mes.toStdString() + " " + std::to_string(c.anos) + (c.nao ? " CkNao" : ""));
        const QDate mes = relatorio::mes_ano(c.mes);
        // lista holds every period of the span; each run's columns are the next slice of it.
        const QList<relatorio::Periodo> lista = relatorio::periodos(mes.month(), mes.year(), c.anos);
        // roda gives one Dados per run, so the count must match the expected split.
        const QList<relatorio::Dados> saidas =
            roda(5, {{"mes", c.mes}, {"anos", QString::number(c.anos)}, {"nao", c.nao ? "S" : "N"}});
        ASSERT_EQ(saidas.size(), c.colunas_por_run.size());
        int primeiro = 0;
        for (int run = 0; run < saidas.size(); ++run) {
            // Slices are taken one after another. For 12/2009 with 2 years, run 0 takes periods 0
            // to 12 and run 1 takes period 13.
            const QList<relatorio::Periodo> periodos = lista.mid(primeiro, c.colunas_por_run[run]);
            primeiro += c.colunas_por_run[run];
            // The code and name come first, then one quantity column per period.
            ASSERT_EQ(saidas[run].colunas.size(), 2 + periodos.size());
            // The first period column is titled after the slice's first period, not the span's.
            EXPECT_EQ(saidas[run].colunas[2].titulo, periodos[0].titulo());
            QList<QVariantList> esperado;
            // Each row is "cod_produto|codigo|nome", ordered by codigo, which the report's row
            // order must match.
            for (const QString& pr : produtos) {
                const QStringList p = pr.split('|');
                bool vendido = false;
                QVariantList l{p[1], p[2]};
                // Each period's quantity is a plain sum over every item of this product dated
                // inside it; zero if none.
                for (const relatorio::Periodo& x : periodos) {
                    double q = 0;
                    for (const ItemVendido& i : itens)
                        if (i.produto == p[0].toInt() && no_periodo(i.data, x))
                            q += i.quantidade;
                    l.append(q);
                }
                // vendido looks at the whole span, from lista.first().inicio to lista.last().fim,
                // not just this run's slice. So under nao a product sold anywhere in the span
                // appears in every run, even with all zeros there.
                for (const ItemVendido& i : itens)
                    vendido =
                        vendido
                        || (i.produto == p[0].toInt() && i.data >= lista.first().inicio && i.data <= lista.last().fim);
                // Without nao every product is listed, even one never sold.
                if (!c.nao || vendido)
                    esperado.append(l);
            }
            confere_linhas(saidas[run].linhas(), esperado);
            QStringList codigos;
            for (const QVariantList& l : saidas[run].linhas())
                codigos << l[0].toString();
            // Beyond the values, the product codes must appear in exactly this order.
            EXPECT_EQ(codigos, c.produtos);
        }
    }
    // Month 13 is refused with the month message; a negative year count is refused on the anos
    // field.
    EXPECT_EQ(recusa(5, {{"mes", "13/2009"}}).erro, relatorio::kMesInvalido);
    EXPECT_EQ(recusa(5, {{"mes", "03/2009"}, {"anos", "-1"}}).campo, "anos");
}

TEST_F(RelatoriosTest, FichasClientesAgainstItemsOneByOne)
{
    // A cliente of -1 means no customer parameter, so all customers. com_ipi goes both to the
    // report and to the expected price computation.
    struct Caso
    {
        QString mes;
        int anos, cliente;
        bool com_ipi;
        QList<int> colunas_por_run;
        QStringList clientes;
    };
    // 12/2009 with 2 years gives 14 periods, split 7 + 7 here because each period takes two
    // columns. 01/2006 with no years gives one period, in which only ALFA has purchases up to its
    // end.
    const QList<Caso> casos{
        {"03/2009", 2, -1, true, {5}, {"ALFA LTDA", "BRAVO SA", "CHARLIE ME"}},
        {"03/2009", 2, b().alfa, false, {5}, {"ALFA LTDA"}},
        {"12/2009", 2, -1, true, {7, 7}, {"ALFA LTDA", "BRAVO SA", "CHARLIE ME"}},
        {"03/2009", 0, b().bravo, true, {3}, {"BRAVO SA"}},
        {"01/2006", 0, -1, true, {1}, {"ALFA LTDA"}},
    };
    const QList<ItemVendido> itens = itens_vendidos();
    const QStringList clientes = testsupport::AppFixture::rows("select cod_cliente, nome from clientes order by nome");
    const QStringList produtos =
        testsupport::AppFixture::rows("select cod_produto, codigo, nome from produtos order by codigo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mes.toStdString() + " " + std::to_string(c.anos));
        const QDate mes = relatorio::mes_ano(c.mes);
        const QList<relatorio::Periodo> lista = relatorio::periodos(mes.month(), mes.year(), c.anos);
        // cliente is only sent when one is chosen; otherwise the report covers every customer.
        relatorio::Parametros p{{"mes", c.mes}, {"anos", QString::number(c.anos)}};
        if (c.cliente >= 0)
            p["cliente"] = QString::number(c.cliente);
        const QList<relatorio::Dados> saidas = roda(3, p, c.com_ipi);
        ASSERT_EQ(saidas.size(), c.colunas_por_run.size());
        int primeiro = 0;
        for (int run = 0; run < saidas.size(); ++run) {
            const relatorio::Dados& d = saidas[run];
            const QList<relatorio::Periodo> periodos = lista.mid(primeiro, c.colunas_por_run[run]);
            primeiro += c.colunas_por_run[run];
            EXPECT_TRUE(d.pagina_por_grupo);
            // Each period takes two columns: the quantity and the average price.
            ASSERT_EQ(d.colunas.size(), 2 + 2 * periodos.size());
            // The period's title goes in the heading above its first column, not in the column
            // title.
            EXPECT_EQ(d.colunas[2].acima, periodos[0].titulo());
            QStringList nomes;
            for (const relatorio::Grupo& g : d.grupos)
                nomes << g.cabecalho.value(0).mid(QString("Cliente: ").size());
            EXPECT_EQ(nomes, c.clientes);
            int g = 0;
            // Customers are ordered by name, as the groups are. g only advances for a customer
            // that produced lines.
            for (const QString& cl : clientes) {
                const int cod = cl.split('|')[0].toInt();
                if (c.cliente >= 0 && cod != c.cliente)
                    continue;
                QList<QVariantList> esperado;
                for (const QString& pr : produtos) {
                    const int produto = pr.split('|')[0].toInt();
                    bool comprou = false;
                    for (const ItemVendido& i : itens)
                        comprou = comprou || (i.cliente == cod && i.produto == produto && i.data <= lista.last().fim);
                    if (!comprou)
                        continue;
                    QVariantList l{pr.split('|')[1], pr.split('|')[2]};
                    for (const relatorio::Periodo& x : periodos) {
                        double q = 0, precos = 0;
                        int n = 0;
                        for (const ItemVendido& i : itens)
                            if (i.cliente == cod && i.produto == produto && no_periodo(i.data, x)) {
                                q += i.quantidade;
                                precos += core::valores_item(i.quantidade, i.preco, i.ipi, c.com_ipi).preco_sem_ipi;
                                ++n;
                            }
                        // The price is a plain mean of each item's preco_sem_ipi, not weighted by
                        // quantity. Two items at 10 and 20 give 15 whatever their quantities; with
                        // no item it is 0.
                        l << q << (n ? precos / n : 0.0);
                    }
                    esperado.append(l);
                }
                // A customer with no product rows gets no group at all.
                if (esperado.isEmpty())
                    continue;
                ASSERT_LT(g, d.grupos.size());
                confere_linhas(d.grupos[g++].linhas, esperado);
            }
            // The report must have no groups beyond the expected customers.
            EXPECT_EQ(g, d.grupos.size());
        }
    }
    // Every customer on pages of its own, its name in their header.
    const relatorio::Dados todos = roda(3, {{"mes", "03/2009"}}).value(0);
    const QList<report::PreparedPage> paginas = relatorio::layout(todos);
    ASSERT_EQ(paginas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QStringList parametros;
        for (const report::PlacedText& t : paginas[i].texts)
            if (t.name == "Parametro")
                parametros << t.text;
        // Each page carries its customer's header line among the texts named Parametro.
        EXPECT_TRUE(parametros.contains(todos.grupos[i].cabecalho[0]));
    }
    // A one-digit month is refused: the month must be written as MM/yyyy.
    EXPECT_EQ(recusa(3, {{"mes", "3/2009"}}).erro, relatorio::kMesInvalido);
    // An unknown customer code is refused with a message naming the code, on the cliente field.
    const relatorio::Resultado r = recusa(3, {{"mes", "03/2009"}, {"cliente", "999999"}});
    EXPECT_EQ(r.erro, "O cliente 999999 não está cadastrado.");
    EXPECT_EQ(r.campo, "cliente");
}

// The spreadsheet holds what the pages show: each customer's lines before its products,
// and the periods' headings over their columns.
TEST_F(RelatoriosTest, FichasClientesSpreadsheetHasCustomersAndPeriods)
{
    const relatorio::Dados todos = roda(3, {{"mes", "03/2009"}}).value(0);
    QTemporaryDir pasta;
    const QString xlsx = pasta.filePath("fichas.xlsx");
    QString erro;
    ASSERT_TRUE(relatorio::escreve_xlsx(todos, xlsx, &erro)) << erro.toStdString();
    const QMap<QString, QString> c = celulas_xlsx(xlsx);
    int titulos = 0;
    // The heading row is found as the first row, within 99, whose column C reads "Quant.".
    for (int linha = 1; linha < 100 && titulos == 0; ++linha)
        if (c.value(QString("C%1").arg(linha)) == "Quant.")
            titulos = linha;
    // It must be below row 1 so a row above it can hold the period headings.
    ASSERT_GT(titulos, 1);
    QStringList acima;
    for (const char* coluna : {"C", "D", "E", "G", "I", "K"})
        acima << c.value(QString("%1%2").arg(coluna).arg(titulos - 1));
    EXPECT_EQ(acima, QStringList({"2007", "", "2008", "1/2009", "2/2009", "3/2009"}));

    QStringList clientes;
    // Each "Cliente:" row is followed by its city and representative rows, then its first product
    // row.
    for (int linha = titulos + 1; linha < titulos + 100; ++linha) {
        const QString a = c.value(QString("A%1").arg(linha));
        if (!a.startsWith("Cliente: "))
            continue;
        clientes << a;
        EXPECT_TRUE(c.value(QString("A%1").arg(linha + 1)).startsWith("Cidade: "));
        EXPECT_TRUE(c.value(QString("A%1").arg(linha + 2)).startsWith("Representante: "));
        // Then its first product: code and name.
        EXPECT_FALSE(c.value(QString("B%1").arg(linha + 3)).isEmpty());
    }
    EXPECT_EQ(clientes, QStringList({"Cliente: ALFA LTDA", "Cliente: BRAVO SA", "Cliente: CHARLIE ME"}));
}

// All customers at once may give more lines than a report can hold: the run stops with
// its message on the customer field, and one customer still prints.
TEST_F(RelatoriosTest, FichasClientesStopsAtTheLineLimit)
{
    // max_linhas is a global shared by every report, so its value is saved here and put back
    // below.
    const qsizetype limite = relatorio::max_linhas;
    relatorio::max_linhas = 4; // 12/2009 with 2 years: 14 periods, two runs of 7
    // With all customers and a limit of 4 lines, the run is refused with kGrandeDemais, on the
    // cliente field.
    const relatorio::Resultado todos = recusa(3, {{"mes", "12/2009"}});
    EXPECT_EQ(todos.erro, relatorio::kGrandeDemais);
    EXPECT_EQ(todos.campo, "cliente");
    // A single customer stays under the limit and still gives its two runs of 7 periods.
    EXPECT_EQ(roda(3, {{"mes", "12/2009"}, {"cliente", QString::number(b().bravo)}}).size(), 2);
    relatorio::max_linhas = limite;
    // Once the limit is restored, all customers run in two outputs again.
    EXPECT_EQ(roda(3, {{"mes", "12/2009"}}).size(), 2);
}
