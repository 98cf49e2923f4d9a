#include "db/Database.h"
#include "platform/fb/Contagem.h"
#include "platform/fb/Fb.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

// A list's "Total:" counted on an attachment of its own, off the window's thread: the
// caller is not held up, the number arrives later, and only the count asked last is told.
class ContagemTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_name = new QString(testsupport::freshDatabase("contagem"));
        fb::Connection db;
        const auto cred = db::Credentials::fromEnvironment();
        db.setDatabaseName(*s_name);
        db.setCredentials(cred.user, cred.password);
        db.open();
        fb::Transaction tr(db, "Trans_Update");
        fb::Query ins(tr, "ins",
                      "execute block as declare i integer = 0; begin while (i < 3000) do begin "
                      "insert into representantes (nome, comissao) values ('R', 1); i = i + 1; end end");
        ins.execute();
        fb::Query nomes(tr, "nomes", "update representantes set nome = iif(mod(cod_representante, 3) = 0, 'SILVA', 'SOUZA')");
        nomes.execute();
        tr.commit();
    }
    static void TearDownTestSuite() { delete s_name; }

    void SetUp() override
    {
        fb::Contagem::naHora = false;
        const auto cred = db::Credentials::fromEnvironment();
        db.setDatabaseName(*s_name);
        db.setCredentials(cred.user, cred.password);
        db.open();
    }

    // Waits for the worker's answers to arrive.
    static void espera(fb::Contagem& c)
    {
        const QDeadlineTimer prazo(20000);
        while (c.contando() && !prazo.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

    void TearDown() override { fb::Contagem::naHora = true; }

    fb::Connection db;
    fb::Transaction reading{db, "Transaction", true};
    fb::Query conta{reading, "Qy_conta", "select count(*) from representantes where 1 = 1 {filtro}"};
    static QString* s_name;
};

QString* ContagemTest::s_name = nullptr;

TEST_F(ContagemTest, OnlyTheCountAskedLastIsToldWithItsOwnParameters)
{
    const auto cred = db::Credentials::fromEnvironment();
    fb::Contagem contagem(db.databaseName(), cred.user, cred.password);
    QSignalSpy contou(&contagem, &fb::Contagem::contou);
    QSignalSpy falhou(&contagem, &fb::Contagem::falhou);
    struct Caso
    {
        QString filtro;
        QVariant nome;
    };
    // Searches typed one after another: the earlier counts are dropped, answered or not.
    for (const Caso& c : {Caso{"", {}}, Caso{" and nome = :nome", "SOUZA"}, Caso{" and nome = :nome", "SILVA"}}) {
        conta.setSlot("filtro", c.filtro);
        if (c.nome.isValid())
            conta.setParam("nome", c.nome);
        contagem.conta(conta);
    }
    EXPECT_TRUE(contagem.contando());
    espera(contagem);
    ASSERT_EQ(contou.count(), 1);
    EXPECT_EQ(contou.first().first().toLongLong(), 1000);
    EXPECT_TRUE(falhou.isEmpty());

    // Forgotten (the search changed and has no count yet): nothing arrives.
    contou.clear();
    conta.setParam("nome", "SOUZA");
    contagem.conta(conta);
    contagem.esquece();
    EXPECT_FALSE(contagem.contando());
    QDeadlineTimer prazo(1500);
    while (!prazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(contou.isEmpty());

    // A failing statement tells the database's text instead of a number.
    fb::Query errada{reading, "Qy_errada", "select count(*) from tabela_que_nao_existe"};
    contagem.conta(errada);
    espera(contagem);
    EXPECT_TRUE(contou.isEmpty());
    ASSERT_EQ(falhou.count(), 1);
    EXPECT_TRUE(falhou.first().first().toString().contains("TABELA_QUE_NAO_EXISTE", Qt::CaseInsensitive))
        << falhou.first().first().toString().toStdString();
}
