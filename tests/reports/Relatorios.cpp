/*
 * Implements the shared report fixture and the helpers that read report outputs. The suite setup
 * starts one AppFixture and fills the sales history once for all tests. `roda` and `recusa` look
 * up a report definition, run it and check whether it succeeded. `confere_linhas` compares rows
 * cell by cell. `ProgramaTeste` copies the program into a temporary folder beside a config.ini and
 * runs it without a display. The PDF and .xlsx readers run pdftotext and unzip and parse their
 * output with regular expressions.
 */
#include "Relatorios.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

// Shared by every test of the suite; it is null before setup and after teardown.
testsupport::AppFixture* RelatoriosTest::fx = nullptr;

void RelatoriosTest::SetUpTestSuite()
{
    fx = new testsupport::AppFixture("relatorios");
    dados_teste::base();
}

void RelatoriosTest::TearDownTestSuite()
{
    delete fx;
    fx = nullptr;
}

QList<relatorio::Dados> RelatoriosTest::roda(int numero, const relatorio::Parametros& p, bool com_ipi)
{
    // A missing report fails the test and yields no rows, instead of dereferencing null.
    const relatorio::Definicao* d = relatorio::definicao(numero);
    EXPECT_NE(d, nullptr);
    if (!d)
        return {};
    const relatorio::Resultado r = d->executa(p, com_ipi);
    EXPECT_TRUE(r.ok()) << r.erro.toStdString();
    return r.saidas;
}

relatorio::Resultado RelatoriosTest::recusa(int numero, const relatorio::Parametros& p)
{
    // Always run with IPI. The test gets the result back to check the message.
    const relatorio::Resultado r = relatorio::definicao(numero)->executa(p, true);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.saidas.isEmpty());
    return r;
}

void confere_linhas(const QList<QVariantList>& obtido, const QList<QVariantList>& esperado)
{
    // `ASSERT` stops at the first size mismatch, before any out-of-range indexing.
    ASSERT_EQ(obtido.size(), esperado.size());
    for (int i = 0; i < obtido.size(); ++i) {
        ASSERT_EQ(obtido[i].size(), esperado[i].size()) << "linha " << i;
        for (int j = 0; j < obtido[i].size(); ++j) {
            const QVariant& o = obtido[i][j];
            const QVariant& e = esperado[i][j];
            // The expected value's type decides: a double is compared within 1e-6. Anything else
            // is compared as text, so an int 3 matches "3".
            if (e.typeId() == QMetaType::Double)
                EXPECT_NEAR(o.toDouble(), e.toDouble(), 1e-6) << "linha " << i << " coluna " << j;
            else
                EXPECT_EQ(o.toString(), e.toString()) << "linha " << i << " coluna " << j;
        }
    }
}

ProgramaTeste::ProgramaTeste(const QString& database)
{
    EXPECT_TRUE(QFile::copy(MVX_PROGRAM, arquivo("merovix")));
    QFile config(arquivo("config.ini"));
    EXPECT_TRUE(config.open(QIODevice::WriteOnly));
    // Three lines: the database, then the temporary folder's path with a trailing slash, written
    // twice.
    config.write((database + "\n" + pasta_.path() + "/\n" + pasta_.path() + "/\n").toUtf8());
}

int ProgramaTeste::executa(const QStringList& args, QString* saida) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    p.setProcessEnvironment(env);
    p.start(arquivo("merovix"), args);
    // Waits up to 120 s. Both outputs are read only after the process ends, standard output first.
    EXPECT_TRUE(p.waitForFinished(120000));
    *saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

double soma(const QList<QVariantList>& linhas, int coluna)
{
    double s = 0;
    for (const QVariantList& l : linhas)
        s += l[coluna].toDouble();
    return s;
}

QStringList paginas_pdf(const QString& arquivo)
{
    QProcess p;
    p.start("pdftotext", {"-layout", arquivo, "-"});
    p.waitForFinished(30000);
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into "a", "b", "". The blank
    // last piece is then dropped.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

namespace {

QString parte_xlsx(const QString& arquivo, const QString& nome)
{
    QProcess p;
    // `-p` writes the named member of the archive to standard output.
    p.start("unzip", {"-p", arquivo, nome});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString formato_xlsx(const QString& arquivo, const QString& celula)
{
    const auto estilo = QRegularExpression(QString(R"re(<c r="%1"[^>]* s="(\d+)")re").arg(celula))
                            .match(parte_xlsx(arquivo, "xl/worksheets/sheet1.xml"));
    if (!estilo.hasMatch())
        return {};
    const QString estilos = parte_xlsx(arquivo, "xl/styles.xml");
    // Cell style s is the position of an `xf` inside `cellXfs`. For example, s="2" takes the third
    // `xf`'s numFmtId, which is then looked up among the `numFmt` entries. An id with no `numFmt`
    // entry, or an s past the list, gives an empty format.
    const QString xfs = estilos.section("<cellXfs", 1).section("</cellXfs>", 0, 0);
    QStringList numeros;
    static const QRegularExpression xf(R"re(<xf numFmtId="(\d+)")re");
    for (auto it = xf.globalMatch(xfs); it.hasNext();)
        numeros << it.next().captured(1);
    const QString id = numeros.value(estilo.captured(1).toInt());
    const auto formato =
        QRegularExpression(QString(R"re(<numFmt numFmtId="%1" formatCode="([^"]*)")re").arg(id)).match(estilos);
    return formato.hasMatch() ? formato.captured(1) : QString();
}

QMap<QString, QString> celulas_xlsx(const QString& arquivo)
{
    const auto parte = [&](const QString& nome) { return parte_xlsx(arquivo, nome); };
    QStringList textos;
    static const QRegularExpression si(R"(<si><t[^>]*>([^<]*)</t></si>)");
    for (auto it = si.globalMatch(parte("xl/sharedStrings.xml")); it.hasNext();)
        textos << it.next().captured(1).replace("&amp;", "&");
    QMap<QString, QString> celulas;
    static const QRegularExpression c(R"re(<c r="([A-Z]+\d+)"([^>]*)><v>([^<]*)</v></c>)re");
    const QString folha = parte("xl/worksheets/sheet1.xml");
    for (auto it = c.globalMatch(folha); it.hasNext();) {
        const auto m = it.next();
        // With t="s" the value is an index into the shared strings; otherwise the value is kept as
        // written. Only "&amp;" is unescaped.
        celulas[m.captured(1)] =
            m.captured(2).contains("t=\"s\"") ? textos.value(m.captured(3).toInt()) : m.captured(3);
    }
    // Texts may also be written inline in the cell.
    static const QRegularExpression inline_(
        R"re(<c r="([A-Z]+\d+)"[^>]*t="inlineStr"[^>]*><is><t[^>]*>([^<]*)</t></is></c>)re");
    // Matched after the value cells; a key found by both patterns takes the inline text.
    for (auto it = inline_.globalMatch(folha); it.hasNext();) {
        const auto m = it.next();
        celulas[m.captured(1)] = m.captured(2).replace("&amp;", "&");
    }
    return celulas;
}
