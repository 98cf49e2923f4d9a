// The reports from the command line, on the program itself over the fixture's database:
// PDF and spreadsheet written, parameters listed by --report --help, refused parameters told with
// the window's message and a non-zero status.
#include "Relatorios.h"

#include "db/Dm_Conexao.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>

TEST_F(RelatoriosTest, CommandLine)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(QFile::copy(MVX_PROGRAM, pasta.filePath("merovix")));
    QFile config(pasta.filePath("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write((fx->database() + "\n" + pasta.path() + "/\n" + pasta.path() + "/\n").toUtf8());
    config.close();
    const QString pdf = pasta.filePath("dia.pdf"), xlsx = pasta.filePath("dia.xlsx");

    struct Caso
    {
        QStringList args;
        int status;
        QString saida; // in stdout (status 0) or stderr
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
        // Keys that name nothing and spans that end before they start: refused, naming
        // the parameter, never an empty report.
        {{"--report", "2", "--param", "mes=03/2009", "--param", "representante=999999", "--pdf",
          pasta.filePath("r2.pdf")},
         2,
         "O representante 999999 não está cadastrado.",
         pasta.filePath("r2.pdf")},
        {{"--report", "3", "--param", "mes=03/2009", "--param", "cliente=999999", "--pdf", pasta.filePath("r3.pdf")},
         2,
         "O cliente 999999 não está cadastrado.",
         pasta.filePath("r3.pdf")},
        {{"--report", "1", "--param", "data=05/03/2009", "--param", "empresa=-5", "--pdf", pasta.filePath("r1.pdf")},
         2,
         "A empresa -5 não está cadastrada.",
         pasta.filePath("r1.pdf")},
        {{"--report", "1", "--param", "data=05/03/2009", "--param", "empresa=99", "--xlsx", pasta.filePath("r1.xlsx")},
         2,
         "A empresa 99 não está cadastrada.",
         pasta.filePath("r1.xlsx")},
        {{"--report", "6", "--param", QString("empresa=%1").arg(b().empresa_a), "--param", "data1=02/03/2009",
          "--param", "data2=01/03/2009", "--pdf", pasta.filePath("r6.pdf")},
         2,
         "A data inicial é posterior à data final.",
         pasta.filePath("r6.pdf")},
        {{"--report", "10", "--param", QString("empresa=%1").arg(b().empresa_a), "--param", "data1=02/03/2009",
          "--param", "data2=01/03/2009", "--pdf", pasta.filePath("r10.pdf")},
         2,
         "A data inicial é posterior à data final.",
         pasta.filePath("r10.pdf")},
    };
    // The program opens the database file itself: this process lets go of it meanwhile.
    DmConexao->Db.close();
    for (const Caso& c : casos) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(pasta.filePath("merovix"), c.args);
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out =
            QString::fromLocal8Bit(p.exitCode() == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(c.saida)) << out.toStdString();
        if (!c.arquivo.isEmpty()) {
            EXPECT_EQ(QFile::exists(c.arquivo), c.status == 0) << c.args.join(' ').toStdString();
        }
    }
    // A device that refuses the bytes is no success, and stays the device it was.
    const QString cheio = pasta.filePath("cheio");
    if (::mknod(QFile::encodeName(cheio).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        for (const char* saida : {"--pdf", "--xlsx"}) {
            QProcess p;
            p.start(pasta.filePath("merovix"), {"--report", "1", "--param", "data=05/03/2009", saida, cheio});
            ASSERT_TRUE(p.waitForFinished(120000));
            EXPECT_EQ(p.exitCode(), 1) << saida;
            EXPECT_FALSE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains("gravado")) << saida;
            struct stat st;
            ASSERT_EQ(::lstat(QFile::encodeName(cheio).constData(), &st), 0);
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << saida << ": the device was replaced by a file";
        }
    }
    DmConexao->Db.open();
    const QStringList paginas = paginas_pdf(pdf);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains("ALFA LTDA"));
    EXPECT_TRUE(paginas[0].contains("CHARLIE ME"));
    EXPECT_TRUE(paginas[0].contains("Total do dia:"));
    const QMap<QString, QString> c = celulas_xlsx(xlsx);
    EXPECT_EQ(c.value("A5"), "BRAVO SA");
    EXPECT_EQ(c.value("E5"), "100");
}
