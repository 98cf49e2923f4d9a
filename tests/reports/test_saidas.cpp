// A report's outputs on their own, without a database: a report of periods laid out in a
// PDF (long names, headings over their pairs of columns), and what an export leaves at a
// name that fails or that is not a regular file.
#include "reports/Relatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <tuple>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString kNomeLongo = "PARAFUSO SEXTAVADO ZINCADO COM PORCA E ARRUELA LISA 10 X 50 FIMDONOME";

// The customers' sheets of report 3: code and name, then quantity and price per period.
relatorio::Dados ficha()
{
    relatorio::Dados d;
    d.titulo = "Ficha do Cliente por Produto";
    d.parametros = {"Mês: 03/2009"};
    d.paisagem = true;
    d.pagina_por_grupo = true;
    d.colunas = {{"Produto", 45}, {QString(), 150}};
    for (const QString periodo : {"2008", "3/2009"}) {
        d.colunas.append({"Quant.", 40, QString(), true, periodo});
        d.colunas.append({"Preço", 63, "#,##0.00", true});
    }
    d.grupos = {{{"Cliente: ALFA LTDA"}, {{"A01", kNomeLongo, 12.0, 3.5, 1.0, 2.0}}},
                {{"Cliente: BRAVO SA"}, {{"B02", "PORCA", 1.0, 1.0, 0.0, 0.0}}}};
    return d;
}

struct Palavra
{
    QString texto;
    double x0, y0, x1, y1;
    double meio() const { return (x0 + x1) / 2; }
};

// The words of a PDF's first page with their boxes in points, as a reader copies them.
QList<Palavra> palavras(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    p.waitForFinished(30000);
    QList<Palavra> lista;
    static const QRegularExpression w(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = w.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        lista.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble()});
    }
    return lista;
}

// Report pixels from the left margin (10 mm) to points on the paper.
double pontos(double px)
{
    return (10 * 3.78 + px) * 72.0 / 96.0;
}

std::optional<Palavra> palavra(const QList<Palavra>& lista, const QString& texto)
{
    for (const Palavra& p : lista)
        if (p.texto == texto)
            return p;
    return std::nullopt;
}

} // namespace

// A name longer than its column is printed within it: no word of it reaches the next
// column in the PDF's text. Each period's heading is centred over its quantity and its
// price.
TEST(SaidasRelatorio, PeriodReportKeepsNamesInTheirColumnAndHeadsEachPair)
{
    const relatorio::Dados d = ficha();
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("ficha.pdf");
    QString erro;
    ASSERT_TRUE(report::writePdf(relatorio::layout(d), relatorio::pagina(d), relatorio::informacoes(d), pdf, &erro))
        << erro.toStdString();
    const QList<Palavra> lista = palavras(pdf);
    ASSERT_FALSE(lista.isEmpty());

    // Columns at 0, 51, 207 (Quant.), 253 (Preço), 322, 368 pixels; 6 between each.
    const std::optional<Palavra> codigo = palavra(lista, "A01");
    ASSERT_TRUE(codigo);
    const double quant = pontos(207);
    int do_nome = 0;
    for (const Palavra& p : lista) {
        if (std::abs(p.y0 - codigo->y0) > 1 || p.x0 < pontos(51) - 1 || p.x0 >= quant)
            continue;
        ++do_nome;
        EXPECT_LE(p.x1, quant) << p.texto.toStdString() << " passes into the next column";
    }
    EXPECT_GT(do_nome, 1); // the name prints, smaller or cut, not dropped
    EXPECT_FALSE(palavra(lista, "FIMDONOME")) << "the whole name cannot fit in 150 pixels";

    const std::optional<Palavra> ano = palavra(lista, "2008"), mes = palavra(lista, "3/2009");
    ASSERT_TRUE(ano && mes);
    EXPECT_NEAR(ano->meio(), pontos((207 + 316) / 2.0), 1.5);
    EXPECT_NEAR(mes->meio(), pontos((322 + 431) / 2.0), 1.5);
}

namespace {

// While it lives, no file this process writes may grow past `bytes` (a nearly full
// disk); the write is refused instead of stopping the process.
class LimiteArquivo
{
public:
    explicit LimiteArquivo(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        sinal_ = std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limite
        {
            bytes, antes_.rlim_max
        };
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteArquivo()
    {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, sinal_);
    }
    LimiteArquivo(const LimiteArquivo&) = delete;
    LimiteArquivo& operator=(const LimiteArquivo&) = delete;

private:
    struct rlimit antes_
    {
    };
    void (*sinal_)(int) = nullptr;
};

bool dispositivo(const QString& nome, mode_t tipo)
{
    struct stat st;
    return ::lstat(QFile::encodeName(nome).constData(), &st) == 0 && (st.st_mode & S_IFMT) == tipo;
}

} // namespace

// A spreadsheet that cannot be written leaves nothing under its name, as a PDF.
TEST(SaidasRelatorio, FailedSpreadsheetLeavesNothing)
{
    QTemporaryDir pasta;
    const QString xlsx = pasta.filePath("ficha.xlsx");
    QString erro;
    bool gravou = true;
    {
        const LimiteArquivo limite(2000);
        gravou = relatorio::escreve_xlsx(ficha(), xlsx, &erro);
    }
    EXPECT_FALSE(gravou);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_TRUE(QDir(pasta.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << QDir(pasta.path())
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(", ")
               .toStdString();
}

// A name that is a pipe or a device is written in place and stays what it was; a device
// that refuses the bytes (a full one) is a failure, never success.
TEST(SaidasRelatorio, PipesAndDevicesAreWrittenNotReplaced)
{
    const relatorio::Dados d = ficha();
    const auto pdf = [&](const QString& nome, QString* erro) {
        return report::writePdf(relatorio::layout(d), relatorio::pagina(d), relatorio::informacoes(d), nome, erro);
    };
    const auto xlsx = [&](const QString& nome, QString* erro) { return relatorio::escreve_xlsx(d, nome, erro); };
    QTemporaryDir pasta;

    // A pipe with its reader waiting.
    for (const auto& [tipo, escreve, inicio] :
         {std::tuple{"pdf", std::function<bool(const QString&, QString*)>(pdf), QByteArray("%PDF")},
          std::tuple{"xlsx", std::function<bool(const QString&, QString*)>(xlsx), QByteArray("PK")}}) {
        SCOPED_TRACE(tipo);
        const QString fila = pasta.filePath(QString("fila.") + tipo);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
        const int leitor = ::open(QFile::encodeName(fila).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(leitor, 0);
        QString erro;
        EXPECT_TRUE(escreve(fila, &erro)) << erro.toStdString();
        QByteArray lido(64 * 1024, '\0');
        const ssize_t n = ::read(leitor, lido.data(), lido.size());
        ::close(leitor);
        ASSERT_TRUE(dispositivo(fila, S_IFIFO)) << "the pipe was replaced by a file";
        EXPECT_TRUE(n > 0 && lido.left(n).startsWith(inicio));
    }

    // Device nodes of the machine's null and full devices, made in the scratch folder.
    const QString nulo = pasta.filePath("nulo"), cheio = pasta.filePath("cheio");
    if (::mknod(QFile::encodeName(nulo).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0
        || ::mknod(QFile::encodeName(cheio).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device nodes need root";
    for (const auto& [tipo, escreve] : {std::pair{"pdf", std::function<bool(const QString&, QString*)>(pdf)},
                                        std::pair{"xlsx", std::function<bool(const QString&, QString*)>(xlsx)}}) {
        SCOPED_TRACE(tipo);
        QString erro;
        EXPECT_TRUE(escreve(nulo, &erro)) << erro.toStdString();
        EXPECT_FALSE(escreve(cheio, &erro)) << "a full device reported success";
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_TRUE(dispositivo(nulo, S_IFCHR));
        EXPECT_TRUE(dispositivo(cheio, S_IFCHR));
    }
}
