// The hand-off to the mail program: the exact arguments xdg-email receives, its outcomes
// as results, and addresses that are refused before anything starts.
#include "platform/mail/Mail.h"
#include "support/FakeMail.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using testsupport::FakeMail;

namespace {

// A file to attach, under folder (created when missing).
QString anexo(const QTemporaryDir& dir, const QString& relative)
{
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("%PDF-1.4\n");
    return path;
}

mail::Message mensagem(const QString& to, const QString& attachment)
{
    return {.subject = "Pedido de Compra", .body = "Pedido de Compra", .to = to, .attachment = attachment};
}

} // namespace

TEST(Mail, ArgumentsReachTheMailProgramExactly)
{
    QTemporaryDir dir;
    struct Caso
    {
        QString subject, body, to, file;
    };
    const QList<Caso> casos = {
        {"Pedido de Compra", "Pedido de Compra", "compras@fornecedor.com.br", "15.pdf"},
        {"Pedido nº 7 – ação & \"aspas\" 'simples' $HOME `x`", "Linha 1\nLinha 2; ação",
         "joao.silva+pedidos@ind-metal.com.br", "pasta de trabalho/Pedidos ação/7 ç.pdf"},
        {"", "", "A_B@X.IO", "-começa com traço.pdf"},
    };
    for (const Caso& c : casos) {
        FakeMail fake;
        const QString file = anexo(dir, c.file);
        const mail::Message m{.subject = c.subject, .body = c.body, .to = c.to, .attachment = file};
        EXPECT_EQ(mail::send(m), 0) << c.subject.toStdString();
        EXPECT_EQ(fake.arguments(), (QStringList{"--utf8", "--subject", c.subject, "--body", c.body, "--attach",
                                                 QFileInfo(file).absoluteFilePath(), c.to}))
            << c.subject.toStdString();
    }

    // A relative attachment is handed over by its full path.
    FakeMail fake;
    anexo(dir, "relativo.pdf");
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(mail::send(mensagem("a@b.com", "relativo.pdf")), 0);
    QDir::setCurrent(before);
    ASSERT_EQ(fake.arguments().size(), 8);
    EXPECT_EQ(fake.arguments()[6], dir.filePath("relativo.pdf"));
}

TEST(Mail, OutcomesAsResults)
{
    QTemporaryDir dir;
    const mail::Message m = mensagem("compras@fornecedor.com.br", anexo(dir, "1.pdf"));
    struct Caso
    {
        const char* script;
        int result;
    };
    // xdg-email's own codes pass through; a stand-in killed by a signal is a general failure.
    const QList<Caso> casos = {{"exit 0", 0}, {"exit 1", 1}, {"exit 3", 3}, {"exit 4", 4}, {"kill -9 $$", 1}};
    for (const Caso& c : casos) {
        FakeMail fake(c.script);
        EXPECT_EQ(mail::send(m), c.result) << c.script;
        EXPECT_TRUE(fake.ran()) << c.script;
    }

    // The mail program cannot be found or started: -1.
    FakeMail fake;
    fake.aloneOnPath();
    fake.remove();
    EXPECT_EQ(mail::send(m), mail::kNotLoaded);
    fake.write("#!/bin/sh\nexit 0\n", false); // not executable: not taken from PATH
    EXPECT_EQ(mail::send(m), mail::kNotLoaded);
    fake.write("#!/nonexistent/interpreter\n"); // found, but cannot start
    EXPECT_EQ(mail::send(m), mail::kNotLoaded);
}

// A mail program that keeps running (a client opened by the hand-off itself) does not hold
// the program past the wait, and is not killed either.
TEST(Mail, StillRunningAfterTheWaitIsHandedOffAndLeftRunning)
{
    QTemporaryDir dir;
    const QString marca = dir.filePath("terminou");
    FakeMail fake(QByteArray("sleep 1\ntouch '") + marca.toUtf8() + "'\nexit 4");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(mail::send(mensagem("a@b.com", anexo(dir, "1.pdf")), 100), 0);
    EXPECT_LT(t.elapsed(), 900);
    while (!QFile::exists(marca) && t.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_TRUE(QFile::exists(marca));
}

TEST(Mail, AddressesThatAreNotPlainAreRefusedBeforeAnythingStarts)
{
    QTemporaryDir dir;
    const QString file = anexo(dir, "1.pdf");
    const QStringList recusados = {
        "",
        "compras",
        "compras@fornecedor",
        "compras @fornecedor.com",
        " compras@fornecedor.com",
        "compras@fornecedor.com\n",
        "-x@fornecedor.com",
        "--attach=/etc/passwd@x.com",
        ".a@fornecedor.com",
        "a..b@fornecedor.com",
        "a@fornecedor..com",
        "a@-fornecedor.com",
        "a@fornecedor.c0m",
        "a@@fornecedor.com",
        "a@b@fornecedor.com",
        "a@fornecedor.com,b@outro.com",
        "a@fornecedor.com;b@outro.com",
        "mailto:a@fornecedor.com",
        "a@fornecedor.com?attach=/etc/passwd",
        "a@fornecedor.com&cc=b@outro.com",
        "a%40b@fornecedor.com",
        "joão@fornecedor.com",
        "a'b@fornecedor.com",
        "a@fornecedor.com/../x",
        QString(65, 'a') + "@fornecedor.com",
    };
    for (const QString& to : recusados) {
        FakeMail fake;
        EXPECT_FALSE(mail::isPlainAddress(to)) << to.toStdString();
        EXPECT_THROW(mail::send(mensagem(to, file)), mail::Error) << to.toStdString();
        EXPECT_FALSE(fake.ran()) << to.toStdString();
    }
    for (const QString& to : QStringList{"compras@fornecedor.com.br", "j.silva+pedidos@ind-metal.com.br", "A_B-1@X.IO"})
        EXPECT_TRUE(mail::isPlainAddress(to)) << to.toStdString();

    // A missing attachment is refused the same way.
    FakeMail fake;
    EXPECT_THROW(mail::send(mensagem("a@b.com", dir.filePath("nenhum.pdf"))), mail::Error);
    EXPECT_THROW(mail::send(mensagem("a@b.com", dir.path())), mail::Error);
    EXPECT_FALSE(fake.ran());
}
