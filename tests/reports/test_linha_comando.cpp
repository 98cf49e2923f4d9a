// The reports from the command line, on the program itself over the fixture's database:
// PDF and spreadsheet written, parameters listed by --report --help, refused parameters told with
// the window's message and a non-zero status.
#include "Relatorios.h"

#include "db/Dm_Conexao.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

TEST_F(RelatoriosTest, CommandLine)
{
    // The program copy and its config.ini share this temporary folder, which is removed with the
    // object when the test ends.
    QTemporaryDir pasta;
    ASSERT_TRUE(QFile::copy(MVX_PROGRAM, pasta.filePath("merovix")));
    QFile config(pasta.filePath("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // config.ini gets three lines: the fixture's database, then this folder's path twice, each
    // ending with a slash.
    config.write((fx->database() + "\n" + pasta.path() + "/\n" + pasta.path() + "/\n").toUtf8());
    config.close();
    // Only the two successful cases write to these paths; after the loop the PDF and the
    // spreadsheet are read back from them.
    const QString pdf = pasta.filePath("dia.pdf"), xlsx = pasta.filePath("dia.xlsx");

    // Each case gives the program's arguments, the exit status expected, a text the output must
    // contain and a file whose existence is checked.
    struct Caso
    {
        QStringList args;
        int status;
        QString saida; // in stdout (status 0) or stderr
        // Empty means no file is checked; otherwise the file must exist exactly when the expected
        // status is 0.
        QString arquivo;
    } casos[] = {
        {{"--report", "1", "--param", "data=05/03/2009", "--pdf", pdf}, 0, "Relatório 1 gravado em", pdf},
        {{"--report", "1", "--param", "data=05/03/2009", "--param", QString("empresa=%1").arg(b().empresa_b), "--xlsx",
          xlsx},
         0,
         "Relatório 1 gravado em",
         xlsx},
        {{"--report", "--help"}, 0, "data: dia das notas", {}},
        {{"--report", "1", "--param", "data=31/02/2009", "--pdf", pasta.filePath("x.pdf")},
         2,
         "Você deve informar uma data válida.",
         pasta.filePath("x.pdf")},
        {{"--report", "1", "--param", "dia=05/03/2009", "--pdf", pasta.filePath("y.pdf")},
         2,
         "Parâmetro desconhecido: dia",
         pasta.filePath("y.pdf")},
        {{"--report", "99", "--pdf", pasta.filePath("z.pdf")}, 2, "", pasta.filePath("z.pdf")},
        {{"--report", "1", "--param", "data=05/03/2009"}, 2, "", {}},
    };
    // The program opens the database file itself: this process lets go of it meanwhile.
    DmConexao->Db.close();
    for (const Caso& c : casos) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Each child runs with neither QT_QPA_PLATFORM nor DISPLAY set, so the reports must come
        // out without either one being inherited from the test's environment.
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(pasta.filePath("merovix"), c.args);
        // The wait is in milliseconds, so a run that hangs fails here after two minutes instead of
        // blocking the suite.
        ASSERT_TRUE(p.waitForFinished(120000));
        // A refused run is read on stderr. An empty expected text, as in the last two cases, is
        // contained in any output, so those cases check only the status.
        const QString out =
            QString::fromLocal8Bit(p.exitCode() == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(c.saida)) << out.toStdString();
        if (!c.arquivo.isEmpty()) {
            // A refused run must leave no file behind, and a successful one must have written its
            // file.
            EXPECT_EQ(QFile::exists(c.arquivo), c.status == 0) << c.args.join(' ').toStdString();
        }
    }
    // The database is reopened only once every child process has finished.
    DmConexao->Db.open();
    const QStringList paginas = paginas_pdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains("ALFA LTDA"));
    EXPECT_TRUE(paginas[0].contains("CHARLIE ME"));
    EXPECT_TRUE(paginas[0].contains("Total do dia:"));
    // This spreadsheet came from the run that also passed the company, and its cells are keyed by
    // address, such as A5.
    const QMap<QString, QString> c = celulas_xlsx(xlsx);
    EXPECT_EQ(c.value("A5"), "BRAVO SA");
    EXPECT_EQ(c.value("E5"), "100");
}
