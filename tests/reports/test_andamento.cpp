// A large report from the command line, on the program itself over generated data: its
// progress on the error output, in a few lines when that is not a terminal, ending with
// the pages written; a signal in the middle stops it with no file and a status that says
// so. And how the progress is written, on a terminal and in a log.
#include "Relatorios.h"

#include "app/AndamentoTerminal.h"
#include "db/Dm_Conexao.h"
#include "db/GeraDados.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

namespace {

QString g_banco;

class AndamentoLinhaTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        g_banco = testsupport::freshDatabase(QStringLiteral("andamento"));
        TDmConexao cx([] { return g_banco; });
        db::gera_dados(cx.Db, db::Escala::S, 1);
    }

protected:
    // The program over the generated data, its error output apart, without a display
    // or a terminal.
    void inicia(QProcess& p, const QString& pdf)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.insert("XDG_RUNTIME_DIR", runtime.path()); // no warning of Qt's among the lines
        p.setProcessEnvironment(env);
        p.start(programa.arquivo("merovix"), {"--report", "3", "--param", "mes=12/2026", "--pdf", pdf});
        ASSERT_TRUE(p.waitForStarted());
    }
    // The files in the program's folder besides itself and its configuration.
    QStringList sobras() const
    {
        QStringList f = QDir(programa.arquivo({})).entryList(QDir::Files);
        f.removeAll("merovix");
        f.removeAll("config.ini");
        return f;
    }

    ProgramaTeste programa{g_banco};
    QTemporaryDir runtime;
};

int paginas_do_pdf(const QString& arquivo)
{
    QProcess p;
    p.start("pdfinfo", {arquivo});
    p.waitForFinished(30000);
    const auto m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST_F(AndamentoLinhaTest, ProgressGoesToTheErrorOutputInAFewLinesEndingWithThePages)
{
    const QString pdf = programa.arquivo("fichas.pdf");
    QProcess p;
    inicia(p, pdf);
    ASSERT_TRUE(p.waitForFinished(600000));
    const QString erros = QString::fromLocal8Bit(p.readAllStandardError());
    ASSERT_EQ(p.exitCode(), 0) << erros.toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains("Relatório 3 gravado em"));
    const int paginas = paginas_do_pdf(pdf);
    ASSERT_GT(paginas, 100);

    const QStringList linhas = erros.split('\n', Qt::SkipEmptyParts);
    SCOPED_TRACE(erros.toStdString());
    EXPECT_FALSE(erros.contains('\r')) << "a log gets whole lines";
    // The statements, the layout, the writing: each step in its turn, its lines together.
    const QStringList etapas{"Lendo os produtos de cada cliente...",
                             "Somando as vendas por cliente, produto e período...", "Montando as páginas...",
                             "Gravando o PDF..."};
    int etapa = 0, pagina = 0;
    for (const QString& l : linhas) {
        while (etapa < etapas.size() && !l.startsWith(etapas[etapa]))
            ++etapa;
        ASSERT_LT(etapa, etapas.size()) << "out of order or unknown: " << l.toStdString();
        if (etapa == 3 && l != etapas[3]) { // the step may be seen before its first page
            const auto m =
                QRegularExpression(QStringLiteral("^Gravando o PDF\\.\\.\\. página (\\d+) de (\\d+)$")).match(l);
            ASSERT_TRUE(m.hasMatch()) << l.toStdString();
            EXPECT_GT(m.captured(1).toInt(), pagina);
            EXPECT_EQ(m.captured(2).toInt(), paginas);
            pagina = m.captured(1).toInt();
        }
    }
    EXPECT_EQ(linhas.last(), QString("Gravando o PDF... página %1 de %1").arg(paginas));
    // A step's first sight, a tenth of the pages, the end: never a line per page.
    EXPECT_LE(linhas.size(), 4 + 10 + 10 + 1);
    EXPECT_EQ(sobras(), QStringList{"fichas.pdf"});
}

// Ctrl-C or a SIGTERM while the statements run or the pages are written stop the run at
// once through its cancellation: no PDF, nothing written aside, one line telling it, and
// the status of a command a signal stopped. The progress is read ten times a second, so on
// a fast machine a short step may be over before it is told: the signal then goes at the
// first step told after it, which the same outcome must follow.
TEST_F(AndamentoLinhaTest, ASignalStopsTheRunWithNoFileAndTellsIt)
{
    const struct
    {
        int sinal;
        QString quando; // the progress line it waits for
        int status;
        QString mensagem;
    } casos[] = {
        {SIGINT, "Gravando o PDF...", 130, "merovix: interrompido por SIGINT; nenhum arquivo foi gravado."},
        {SIGTERM, "Montando as páginas...", 143, "merovix: interrompido por SIGTERM; nenhum arquivo foi gravado."},
        {SIGINT, "Somando as vendas por cliente, produto e período...", 130,
         "merovix: interrompido por SIGINT; nenhum arquivo foi gravado."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quando.toStdString());
        const QString pdf = programa.arquivo("fichas.pdf");
        QProcess p;
        inicia(p, pdf);
        // The step waited for, or any after it.
        QStringList passos{"Gravando o PDF..."};
        if (c.quando != passos.first())
            passos.prepend("Montando as páginas...");
        if (c.quando != passos.first())
            passos.prepend(c.quando);
        const auto chegou = [&](const QString& erros) {
            return std::any_of(passos.cbegin(), passos.cend(), [&](const QString& x) { return erros.contains(x); });
        };
        QString erros;
        while (!chegou(erros) && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            erros += QString::fromLocal8Bit(p.readAllStandardError());
        }
        ASSERT_TRUE(chegou(erros)) << erros.toStdString();
        QElapsedTimer relogio;
        relogio.start();
        ASSERT_EQ(::kill(pid_t(p.processId()), c.sinal), 0);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_LT(relogio.elapsed(), 10000) << "stopped at once, not at the end of the run";
        erros += QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "its own handler, not the signal's default";
        EXPECT_EQ(p.exitCode(), c.status) << erros.toStdString();
        EXPECT_EQ(erros.split('\n', Qt::SkipEmptyParts).last(), c.mensagem) << erros.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(sobras().isEmpty()) << sobras().join(' ').toStdString();
    }
}

// On a terminal the line is rewritten in place, a shorter text covering the longer one
// before it; in a log a line is written when a step is first seen and at each tenth of its
// pages. Both end with the last state; a stopped run only ends the terminal's line.
TEST(MostradorAndamento, RewritesOneLineOnATerminalAndWritesFewLinesToALog)
{
    using Estado = relatorio::Andamento::Estado;
    const struct
    {
        Estado estado;
        const char* terminal; // what each mode writes when it reads this state
        const char* log;
    } leituras[] = {
        {{0, {}, 0, 0}, "", ""},
        {{1, "Lendo as notas... 12 linhas"}, "\rLendo as notas... 12 linhas", "Lendo as notas... 12 linhas\n"},
        {{1, "Lendo as notas... 12 linhas"}, "", ""},
        {{1, "Lendo as notas... 900 linhas"}, "\rLendo as notas... 900 linhas", ""},
        {{3, "Montando as páginas... 4", 4}, "\rMontando as páginas... 4    ", "Montando as páginas... 4\n"},
        {{4, "Gravando o PDF... página 1 de 40", 1, 40},
         "\rGravando o PDF... página 1 de 40",
         "Gravando o PDF... página 1 de 40\n"},
        {{4, "Gravando o PDF... página 3 de 40", 3, 40}, "\rGravando o PDF... página 3 de 40", ""},
        {{4, "Gravando o PDF... página 4 de 40", 4, 40},
         "\rGravando o PDF... página 4 de 40",
         "Gravando o PDF... página 4 de 40\n"},
        {{4, "Gravando o PDF... página 7 de 40", 7, 40}, "\rGravando o PDF... página 7 de 40", ""},
        {{4, "Gravando o PDF... página 21 de 40", 21, 40},
         "\rGravando o PDF... página 21 de 40",
         "Gravando o PDF... página 21 de 40\n"},
    };
    const Estado ultimo{4, "Gravando o PDF... página 40 de 40", 40, 40};
    for (const bool terminal : {true, false}) {
        for (const bool parado : {false, true}) {
            SCOPED_TRACE(std::string(terminal ? "terminal" : "log") + (parado ? ", stopped" : ""));
            char* texto = nullptr;
            size_t tamanho = 0;
            FILE* saida = ::open_memstream(&texto, &tamanho);
            ASSERT_NE(saida, nullptr);
            QByteArray esperado;
            {
                app::Mostrador m(saida, terminal);
                for (const auto& l : leituras) {
                    m.mostra(l.estado);
                    esperado += (terminal ? l.terminal : l.log);
                }
                m.fim(parado ? nullptr : &ultimo);
            }
            if (!parado)
                esperado += terminal ? "\rGravando o PDF... página 40 de 40\n" : "Gravando o PDF... página 40 de 40\n";
            else if (terminal)
                esperado += "\n";
            std::fclose(saida);
            EXPECT_EQ(QByteArray(texto, qsizetype(tamanho)), esperado);
            std::free(texto);
        }
    }
}
