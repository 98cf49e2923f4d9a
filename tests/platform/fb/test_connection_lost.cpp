#include "db/Database.h"
#include "platform/fb/Fb.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

// A link the server drops (here the attachment is killed from a second connection, as
// an administrator or a server going down would) is seen as closed, and the program
// reconnects instead of failing every action until it is restarted.
class ConnectionLost : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_name = new QString(testsupport::freshDatabase("lost")); }
    static void TearDownTestSuite() { delete s_name; }

    static void connect(fb::Connection& c)
    {
        const auto cred = db::Credentials::fromEnvironment();
        c.setDatabaseName(*s_name);
        c.setCredentials(cred.user, cred.password);
        c.open();
    }
    void SetUp() override { connect(db); }

    int attachmentId()
    {
        fb::Query q(reading, "id", "select current_connection as id from rdb$database");
        q.open();
        return q.asInt("ID");
    }
    // Kills db's attachment from another connection.
    void kill(int id)
    {
        fb::Connection admin;
        connect(admin);
        fb::Transaction tr(admin, "admin");
        fb::Query del(tr, "kill", "delete from mon$attachments where mon$attachment_id = :id");
        del.setInt("id", id);
        ASSERT_EQ(del.execute(), 1);
        tr.commit();
    }
    QStringList especies()
    {
        fb::Query q(reading, "especies", "select nome from especies order by nome");
        q.open();
        QStringList out;
        for (bool ok = q.first(); ok; ok = q.next())
            out << q.asString("NOME");
        return out;
    }

    fb::Connection db;
    fb::Transaction reading{db, "Transaction", true};
    fb::Transaction notas{db, "Trans_Notas"};
    static QString* s_name;
};

QString* ConnectionLost::s_name = nullptr;

TEST_F(ConnectionLost, IsSeenAsClosedAndTheNextStatementReconnects)
{
    const int before = attachmentId();
    // A document being edited holds a row not yet committed.
    fb::Query ins(notas, "ins", "insert into especies (nome) values (:nome)");
    ins.setText("nome", "PERDIDA");
    ASSERT_EQ(ins.execute(), 1);

    kill(before);
    try {
        attachmentId();
        ADD_FAILURE() << "the killed link answered";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.text().toStdString();
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(db.isOpen());

    // Reading needs nothing of the old link: the next statement reconnects.
    EXPECT_NE(attachmentId(), before);
    EXPECT_TRUE(db.isOpen());

    // The document's work went with the link. Nothing more of it runs or commits, so
    // that no part of it is committed alone, until the document is abandoned.
    ins.setText("nome", "DEPOIS");
    EXPECT_THROW(ins.execute(), fb::Error);
    EXPECT_THROW(notas.commit(), fb::Error);
    notas.rollback();
    ASSERT_EQ(ins.execute(), 1);
    notas.commit();
    EXPECT_EQ(especies(), QStringList({"DEPOIS"}));
}

TEST_F(ConnectionLost, OpenReconnectsALinkThatWentWhileIdle)
{
    const int before = attachmentId();
    kill(before);
    db.open(); // the link is tested, found gone and made anew
    EXPECT_TRUE(db.isOpen());
    EXPECT_NE(attachmentId(), before);
}

TEST_F(ConnectionLost, AConnectionClosedOnPurposeStaysClosed)
{
    attachmentId();
    db.close();
    EXPECT_THROW(attachmentId(), fb::Error);
    EXPECT_FALSE(db.isOpen());
}
