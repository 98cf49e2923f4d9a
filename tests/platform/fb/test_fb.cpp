/*
 * Runs the fb data layer against one real database per suite: a fixture connection with three
 * transactions on it, queries with named parameters and {name} slots, savepoints, and the errors
 * the server raises, sorted by kind. Each fixture test opens `db` in SetUp, and its transactions,
 * built before that open, use that one connection. Where a lock or a pending duplicate must be
 * met, a test opens a second fb::Connection of its own. Rows a test commits stay in the database
 * for the later tests of the suite, so each test works with names and numbers of its own. The
 * FbSlots, FbOrder and FbCreate tests need no open database.
 */
#include "db/Database.h"
#include "platform/fb/Fb.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

// The data layer against a real database made fresh for the suite (embedded, or on the
// server named by MVX_TEST_DB_HOST).
class FbTest : public ::testing::Test
{
protected:
    // Every FbTest test shares this one database. `s_name` lives on the heap from the start of the
    // suite to its end, so SetUp can read it before each test.
    static void SetUpTestSuite() { s_name = new QString(testsupport::freshDatabase("fb")); }
    static void TearDownTestSuite() { delete s_name; }

    // Runs before each test. The transactions below were built on `db` while it was still closed,
    // and only now does the connection open.
    void SetUp() override
    {
        const auto cred = db::Credentials::fromEnvironment();
        db.setDatabaseName(*s_name);
        db.setCredentials(cred.user, cred.password);
        db.open();
    }

    // Declared before the transactions because their initializers take `db`. Members are destroyed
    // in reverse order, so the transactions go before the connection they use.
    fb::Connection db;
    // The `true` makes this the reading transaction: the first test shows that a delete through it
    // throws.
    fb::Transaction reading{db, "Transaction", true};
    fb::Transaction update{db, "Trans_Update"};
    // A second write transaction on the same connection, so that a test can hold uncommitted rows
    // in `notas` while `update` or `reading` works apart from it.
    fb::Transaction notas{db, "Trans_Notas"};
    static QString* s_name;
};

QString* FbTest::s_name = nullptr;

TEST_F(FbTest, UncommittedDocumentWriteIsInvisibleToReadingUntilCommitted)
{
    fb::Query ins(notas, "ins", "insert into representantes (nome, comissao) values (:nome, :comissao)");
    ins.setText("nome", "INVISIVEL");
    ins.setDouble("comissao", 2.5);
    EXPECT_EQ(ins.execute(), 1);

    fb::Query sel(reading, "sel", "select nome, comissao from representantes where nome = :nome");
    sel.setText("nome", "INVISIVEL");
    // The row inserted through `notas` is not committed yet, so `reading` sees nothing, even on
    // the same connection.
    sel.open();
    EXPECT_TRUE(sel.isEmpty());

    notas.commit();
    // Opening the same query again runs it anew. The test expects `reading` to see a commit made
    // after it began, or this result would still be empty.
    sel.open();
    ASSERT_FALSE(sel.isEmpty());
    EXPECT_DOUBLE_EQ(sel.asDouble("comissao"), 2.5);

    // The reading transaction cannot write by mistake.
    fb::Query stray(reading, "stray", "delete from representantes");
    EXPECT_THROW(stray.execute(), fb::Error);
}

TEST_F(FbTest, SecondAttachmentMeetsLockConflictAtOnce)
{
    fb::Query ins(update, "ins", "insert into especies (nome) values (:nome)");
    ins.setText("nome", "CAIXA LOCK");
    ins.execute();
    update.commit();

    // `notas` changes the row without committing and so keeps its lock until it ends.
    fb::Query hold(notas, "hold", "update especies set nome = 'PRESA' where nome = :nome");
    hold.setText("nome", "CAIXA LOCK");
    ASSERT_EQ(hold.execute(), 1);

    const auto cred = db::Credentials::fromEnvironment();
    // A separate attachment with its own Trans_Update runs the delete, so that it meets the lock
    // held by `notas`.
    fb::Connection other;
    other.setDatabaseName(*s_name);
    other.setCredentials(cred.user, cred.password);
    other.open();
    fb::Transaction otherUpdate(other, "Trans_Update");
    fb::Query del(otherUpdate, "del", "delete from especies where nome = :nome");
    del.setText("nome", "CAIXA LOCK");
    QElapsedTimer started;
    started.start();
    try {
        del.execute();
        FAIL() << "the delete should have met the lock";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
        // Either wording the server uses for the conflict is accepted. Only isLockConflict decides
        // the kind.
        EXPECT_TRUE(e.text().contains("concurrent update") || e.text().contains("lock conflict"))
            << e.text().toStdString();
    }
    EXPECT_LT(started.elapsed(), 2000) << "nowait: the conflict is told at once";
    // Both rollbacks undo only uncommitted work. The committed CAIXA LOCK row stays for the rest
    // of the suite.
    otherUpdate.rollback();
    notas.rollback();
}

TEST_F(FbTest, BinaryBlobKeepsEveryByteAndTextKeepsLatin1)
{
    QByteArray bytes;
    // 70000 bytes run through every byte value many times and go past 65535, which a later test
    // shows to be the limit of a text parameter. The blob path must not have that limit.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i % 256));
    // The data begins with zero bytes, so handling that stopped at the first zero byte would keep
    // nothing of it.
    bytes.prepend(QByteArray("\0\0TPF0\0", 7));

    fb::Query ins(update, "ins",
                  "insert into obejetos_modelos (cod_modelo, tipo, cod_banda, ini) values (0, :tipo, 1, :ini)");
    ins.setText("tipo", "TfrxMemo");
    // setBlobBytes stores the bytes as they are. setBlobText, used for `obs`, goes through the
    // connection's ISO8859_1 character set.
    ins.setBlobBytes("ini", bytes);
    ins.execute();
    fb::Query insObs(update, "insObs", "insert into obs (nome, obs) values (:nome, :obs)");
    insObs.setText("nome", "AÇÃO PÇ");
    insObs.setBlobText("obs", "Linha 1 com acentuação: ÁÉÍÓÚ ãõç\nLinha 2");
    insObs.execute();
    update.commit();

    // After open the cursor is on the first row, and ordering by cod_objeto makes that the row
    // inserted here, as long as no earlier test stored one in this table.
    fb::Query sel(reading, "sel", "select ini from obejetos_modelos order by cod_objeto");
    sel.open();
    ASSERT_FALSE(sel.isEmpty());
    EXPECT_EQ(sel.asBytes("ini"), bytes);

    fb::Query selObs(reading, "selObs", "select nome, obs from obs where nome = :nome");
    selObs.setText("nome", "AÇÃO PÇ");
    selObs.open();
    ASSERT_FALSE(selObs.isEmpty());
    EXPECT_EQ(selObs.asString("nome"), QString("AÇÃO PÇ"));
    EXPECT_EQ(selObs.asString("obs"), QString("Linha 1 com acentuação: ÁÉÍÓÚ ãõç\nLinha 2"));
}

TEST_F(FbTest, FilterLineTakesParametersAndQuotesCannotChangeIt)
{
    fb::Query ins(update, "ins", "insert into clientes (nome, cidade, cod_representante) values (:nome, :cidade, -1)");
    const QList<QPair<QString, QString>> rows = {{"ALFA COMERCIO", "PORTO ALEGRE"},
                                                 {"BETA ALFA", "CANOAS"},
                                                 {"AÇÃO PÇ", "SÃO LEOPOLDO"},
                                                 {"GAMA", "PORTO ALEGRE"},
                                                 {"O'HARA", "PORTO ALEGRE"}};
    for (const auto& [nome, cidade] : rows) {
        ins.setText("nome", nome);
        ins.setText("cidade", cidade);
        ins.execute();
    }
    update.commit();

    // The statement has three lines. Each case replaces the middle one (index 1) with its own
    // filter.
    fb::Query list(reading, "Qy_lista", "select * from clientes\nwhere cod_cliente <> -10\norder by nome");
    struct Case
    {
        QString nome, cidade;
        QStringList expected;
    };
    // Worked cases: "' or ''='" reaches the server only as a parameter value, so `like` looks for
    // those quote characters and no name has them. A "%" typed by the user becomes "%%%", which
    // matches every name, so the city alone picks BETA ALFA.
    const QList<Case> cases = {
        {"ALFA", "", {"ALFA COMERCIO", "BETA ALFA"}},
        {"ÇÃO", "SÃO", {"AÇÃO PÇ"}},
        {"ALFA", "PORTO", {"ALFA COMERCIO"}},
        {"", "PORTO ALEGRE", {"ALFA COMERCIO", "GAMA", "O'HARA"}},
        {"O'H", "", {"O'HARA"}},
        {"' or ''='", "", {}},
        {"%", "CANOAS", {"BETA ALFA"}},
        // A search text longer than the column still reaches the comparison.
        {"", QString(29, 'X') + "PORTO ALEGRE", {}},
    };
    for (const Case& c : cases) {
        QString filter = "where cod_cliente <> -10";
        // Clears the values the previous case set, so that a case without a name or a city does
        // not carry over the last pattern.
        list.clearParams();
        if (!c.nome.isEmpty()) {
            // The cast gives the parameter a width and character set of its own instead of the
            // column's. The pattern with "%" at both ends can then be longer than the column and
            // still be compared.
            filter += " and nome like cast(:nome as varchar(200) character set iso8859_1)";
            list.setText("nome", "%" + c.nome + "%");
        }
        if (!c.cidade.isEmpty()) {
            filter += " and cidade like cast(:cidade as varchar(200) character set iso8859_1)";
            list.setText("cidade", "%" + c.cidade + "%");
        }
        // sql() hands back the lines themselves. Writing index 1 changes the statement that the
        // next open runs.
        list.sql()[1] = filter;
        list.open();
        QStringList got;
        // first() and next() return false once there is no row, which ends the loop on an empty
        // result too.
        for (bool ok = list.first(); ok; ok = list.next())
            got << list.asString("nome");
        EXPECT_EQ(got, c.expected) << c.nome.toStdString() << " / " << c.cidade.toStdString();
    }
}

// Slots render without a database: marks outside quotes and comments take their texts,
// while sql() keeps the lines as written.
TEST(FbSlots, MarksOutsideQuotesAndCommentsTakeTheirTexts)
{
    // A connection that is never opened: building a Query on it and rendering its slots must not
    // touch a database.
    fb::Connection none;
    fb::Transaction tr(none, "Transaction", true);
    struct Case
    {
        const char* what;
        QString statement;
        // Texts given at construction. A setSlot after construction replaces them, as the third
        // case shows.
        QHash<QString, QString> defaults;
        QHash<QString, QString> set; // after construction
        // The expected sqlText(). A slot with no text renders as nothing and leaves the space
        // written before it.
        QString rendered;
    };
    // Not slots: "{}" has no name, "{1a}" starts with a digit, "{ f}" has a space and "{f" is
    // never closed, so all of them stay as written. A text put into a slot is not searched again,
    // so "{b}" coming from `a` survives.
    const Case cases[] = {
        {"not set: empty",
         "select * from clientes\nwhere cod_cliente <> -10 {filtro}\norder by nome",
         {},
         {},
         "select * from clientes\nwhere cod_cliente <> -10 \norder by nome"},
        {"defaults",
         "select * from\n{tabela}\nwhere cod <> -20 {filtro}\n{ordem}",
         {{"tabela", "especies"}, {"ordem", "order by nome"}},
         {},
         "select * from\nespecies\nwhere cod <> -20 \norder by nome"},
        {"set over a default",
         "select * from produtos\n{ordem}",
         {{"ordem", "order by nome"}},
         {{"ordem", "order by cod_produto desc"}},
         "select * from produtos\norder by cod_produto desc"},
        {"one slot twice",
         "select a from x where 1 = 1 {f}\nunion select a from y where 1 = 1 {f}",
         {},
         {{"f", "and a = :a"}},
         "select a from x where 1 = 1 and a = :a\nunion select a from y where 1 = 1 and a = :a"},
        {"quotes and comments",
         "select '{f}', \"{f}\" from x -- {f}\nwhere 1 = 1 /* {f} */ {f}",
         {},
         {{"f", "and 2 = 2"}},
         "select '{f}', \"{f}\" from x -- {f}\nwhere 1 = 1 /* {f} */ and 2 = 2"},
        {"quote doubled inside",
         "select * from x where n = 'O''{f}' {f}",
         {},
         {{"f", "and 1 = 1"}},
         "select * from x where n = 'O''{f}' and 1 = 1"},
        {"no name, no slot",
         "select '{' from x where a = 1 {} {1a} { f} {f",
         {},
         {},
         "select '{' from x where a = 1 {} {1a} { f} {f"},
        {"a text is not searched again",
         "select {a} {b} from x",
         {},
         {{"a", "{b}"}, {"b", "c"}},
         "select {b} c from x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fb::Query q(tr, "q", c.statement, c.defaults);
        for (auto it = c.set.begin(); it != c.set.end(); ++it)
            q.setSlot(it.key(), it.value());
        EXPECT_EQ(q.sqlText(), c.rendered);
        // sql() keeps the statement as written, split at each newline, with its marks still in
        // place.
        EXPECT_EQ(q.sql(), c.statement.split('\n'));
        for (auto it = c.set.begin(); it != c.set.end(); ++it)
            EXPECT_EQ(q.slot(it.key()), it.value());
    }
}

TEST(FbOrder, TheClosingOrderOfPlainColumnsIsSplitOff)
{
    struct Case
    {
        const char* sql;
        bool ok;
        const char* before;
        QStringList columns;
    };
    // splitOrderBy succeeds only when the statement ends in "order by" followed by plain column
    // names. `before` keeps everything up to "order", including the trailing space or comment
    // line, and `columns` holds the names in capitals with any table prefix dropped
    // ("produtos.codigo" gives "CODIGO"). Descending order, expressions, positions, a "rows"
    // clause, an order that exists only inside a derived table, or a comment after the columns all
    // make it fail. An "order by" inside a subquery, a string or a comment is skipped.
    const QList<Case> cases = {
        {"select a, b from t order by a", true, "select a, b from t ", {"A"}},
        {"select * from produtos ORDER  BY\nprodutos.codigo, nome asc", true, "select * from produtos ", {"CODIGO", "NOME"}},
        {"select (select first 1 x from u order by x) as y from t order by y", true,
         "select (select first 1 x from u order by x) as y from t ", {"Y"}},
        {"select 'order by z' from t order by a", true, "select 'order by z' from t ", {"A"}},
        {"select a from t -- order by z\norder by a", true, "select a from t -- order by z\n", {"A"}},
        {"select a from t order by a -- order by z", false, "", {}}, // a comment after is not a column
        {"select a from t order by a desc", false, "", {}},
        {"select a from t order by upper(a)", false, "", {}},
        {"select a from t order by 1", false, "", {}},
        {"select a from t order by a rows 10", false, "", {}},
        {"select a from (select a from t order by a) x", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QString before;
        QStringList columns;
        // ASSERT stops the case when the result differs, so `before` and `columns` are checked
        // only on success.
        ASSERT_EQ(fb::splitOrderBy(QString::fromUtf8(c.sql), &before, &columns), c.ok);
        if (c.ok) {
            EXPECT_EQ(before, QString::fromUtf8(c.before));
            EXPECT_EQ(columns, c.columns);
        }
    }
}

TEST(FbSlots, ANameTheStatementHasNoSlotForIsAnError)
{
    fb::Connection none;
    fb::Transaction tr(none, "Transaction", true);
    fb::Query q(tr, "Qy_lista", "select * from x -- {ordem}\nwhere '{ordem}' <> '' {filtro}");
    // "ordem" appears only inside a comment and a string, so it is no slot. "FILTRO" shows that
    // names must match in case, "filtr" that a prefix is not enough, and an empty name is refused
    // as well.
    for (const QString name : {"ordem", "FILTRO", "filtr", ""}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(q.setSlot(name, "order by 1"), fb::Error);
        EXPECT_THROW(q.slot(name), fb::Error);
    }
    // The failed calls changed nothing, and the unset `filtro` renders as empty.
    EXPECT_EQ(q.sqlText(), "select * from x -- {ordem}\nwhere '{ordem}' <> '' ");
    // The constructor refuses a default for a name that has no slot in the statement.
    EXPECT_THROW(fb::Query(tr, "bad", "select * from x {filtro}", {{"ordem", "order by 1"}}), fb::Error);

    // The lines edited as text: a slot written in them is known from then on.
    q.sql() << "{ordem}";
    q.setSlot("ordem", "order by 1");
    EXPECT_TRUE(q.sqlText().endsWith("\norder by 1"));
}

// A slot holds a condition with parameters of its own; a new text prepares the statement
// anew and the statement's other parameters keep their values.
TEST_F(FbTest, SlotChangesPrepareAnewAndParametersStay)
{
    fb::Query ins(update, "ins", "insert into especies (nome) values (:nome)");
    for (const char* nome : {"SLOT A", "SLOT B", "SLOT C", "SLOTE"}) {
        ins.setText("nome", nome);
        ins.execute();
    }
    update.commit();

    fb::Query list(reading, "list", "select nome from especies\nwhere nome starting with :prefixo {filtro}\n{ordem}",
                   {{"ordem", "order by nome"}});
    // `fora`, `de` and `ate` are given before any slot text uses them. The statement's parameters
    // keep their values through each re-preparation.
    list.setText("prefixo", "SLOT ");
    list.setText("fora", "SLOT B");
    list.setText("de", "SLOT B");
    list.setText("ate", "SLOTE");
    struct Case
    {
        QString filtro, ordem;
        QStringList params, expected;
    };
    // Worked case: the prefix "SLOT " with its space leaves out SLOTE. Between SLOT B and SLOTE,
    // without SLOT B, leaves only SLOT C. In the fifth case the quoted '{' and the {ordem} inside
    // a comment are no marks, and the always-true condition keeps all three rows.
    const Case cases[] = {
        {"", "order by nome", {"PREFIXO"}, {"SLOT A", "SLOT B", "SLOT C"}},
        {"and nome <> :fora", "order by nome", {"PREFIXO", "FORA"}, {"SLOT A", "SLOT C"}},
        {"and nome <> :fora", "order by nome desc", {"PREFIXO", "FORA"}, {"SLOT C", "SLOT A"}},
        {"and nome between :de and :ate and nome <> :fora",
         "order by nome desc",
         {"PREFIXO", "DE", "ATE", "FORA"},
         {"SLOT C"}},
        {"and ('{' = '{' or nome = :fora) /* {ordem} */",
         "order by nome",
         {"PREFIXO", "FORA"},
         {"SLOT A", "SLOT B", "SLOT C"}},
        {"", "order by nome desc", {"PREFIXO"}, {"SLOT C", "SLOT B", "SLOT A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filtro.toStdString() + " / " + c.ordem.toStdString());
        list.setSlot("filtro", c.filtro);
        list.setSlot("ordem", c.ordem);
        // paramNames lists in capitals the parameters of the statement as rendered now, in order
        // of appearance, so the names a slot drops leave the list.
        EXPECT_EQ(list.paramNames(), c.params);
        list.open();
        QStringList got;
        for (bool ok = list.first(); ok; ok = list.next())
            got << list.asString("nome");
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(FbTest, GeneratedKeysCursorMovesAndRowCounts)
{
    fb::Query ins(update, "ins", "insert into naturezas (cfop, natureza, venda) values (:cfop, :natureza, 'S')");
    // Runs in `update`, so it sees the inserts of that same transaction before they are committed.
    fb::Query max(update, "max", "select max(cod_natureza) as cod_natureza from naturezas");
    int previous = 0;
    for (int i = 0; i < 25; ++i) {
        ins.setInt("cfop", 5100 + i);
        // Pads to two digits, so that NATUREZA 05 sorts before NATUREZA 10.
        ins.setText("natureza", QString("NATUREZA %1").arg(i, 2, 10, QChar('0')));
        ins.execute();
        max.open();
        const int key = max.asInt("cod_natureza");
        EXPECT_GT(key, previous);
        previous = key;
    }
    update.commit();

    fb::Query list(reading, "list", "select cod_natureza, cfop, natureza from naturezas order by cfop");
    list.open();
    EXPECT_EQ(list.recNo(), 1);
    // This needs the naturezas table to hold no rows committed before this test. recNo counts from
    // 1.
    EXPECT_EQ(list.recordCount(), 25);
    ASSERT_TRUE(list.last());
    EXPECT_EQ(list.recNo(), 25);
    EXPECT_EQ(list.asInt("cfop"), 5124);
    EXPECT_FALSE(list.next());
    EXPECT_TRUE(list.eof());
    // The last key, `previous`, belongs to cfop 5124. Finding cfop 5114 at `previous - 10`
    // therefore requires the keys to rise by exactly one per insert.
    ASSERT_TRUE(list.locate("cod_natureza", previous - 10));
    EXPECT_EQ(list.asInt("cfop"), 5114);
    EXPECT_FALSE(list.locate("cod_natureza", -77));

    // "returning" hands back the key of the row this very statement inserted.
    fb::Query ret(update, "ret",
                  "insert into naturezas (cfop, natureza) values (6101, 'RETORNO') returning cod_natureza");
    EXPECT_EQ(ret.execute(), 1);
    // Since keys rise by one, this row takes the key right after the last one from the loop.
    EXPECT_EQ(ret.asInt("cod_natureza"), previous + 1);

    fb::Query up(update, "up", "update naturezas set venda = 'N' where cfop >= :cfop");
    up.setInt("cfop", 5120);
    // Worked count: cfop 5120 to 5124 from the loop give five rows, and 6101 from `ret` makes six.
    EXPECT_EQ(up.execute(), 6);
    // Undoes `ret` and the update. The 25 rows committed earlier remain.
    update.rollback();
}

TEST_F(FbTest, DatesAndNullsRoundTrip)
{
    fb::Query ins(update, "ins",
                  "insert into notas (num_nota, cod_empresa, cod_cliente, data_emissao, data_saida, valor_frete) "
                  "values (:num, 1, 1, :emissao, :saida, :frete)");
    ins.setInt("num", 777);
    ins.setDate("emissao", QDate(2026, 2, 28));
    ins.setDateTime("saida", QDateTime(QDate(2026, 3, 1), QTime(14, 35)));
    // The column is stored as SQL NULL, which isNull reports after reading it back.
    ins.setNull("frete");
    ins.execute();
    update.commit();
    fb::Query sel(reading, "sel", "select * from notas where num_nota = :num");
    sel.setInt("num", 777);
    sel.open();
    ASSERT_FALSE(sel.isEmpty());
    // A date-only column read with asDateTime comes back as that day at midnight.
    EXPECT_EQ(sel.asDateTime("data_emissao"), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    EXPECT_EQ(sel.asDateTime("data_saida"), QDateTime(QDate(2026, 3, 1), QTime(14, 35)));
    EXPECT_TRUE(sel.isNull("valor_frete"));
}

TEST_F(FbTest, ClientErrorsCarryTheServersText)
{
    fb::Query bad(reading, "bad", "select no_such_column from clientes");
    try {
        bad.open();
        FAIL();
    } catch (const fb::Error& e) {
        // The server's text names the column in capitals, which is how the test recognizes it.
        EXPECT_TRUE(e.text().contains("NO_SUCH_COLUMN")) << e.text().toStdString();
    }
    // A name wider than its column is refused by the server, not cut silently.
    fb::Query ins(update, "ins", "insert into empresas (nome) values (:nome)");
    // 31 characters are wider than the column, so the server refuses the insert.
    ins.setText("nome", QString(31, 'A'));
    EXPECT_THROW(ins.execute(), fb::Error);
    update.rollback();
}

// ISO8859_1, the connection's character set, cannot hold these: each is refused before
// anything is written, where a plain conversion would have stored "?" in its place.
TEST_F(FbTest, TextTheCharacterSetCannotHoldIsRefusedNotReplaced)
{
    struct Case
    {
        const char* nome;
        const char* obs;
        const char* refused; // the character the error names
    };
    const Case cases[] = {
        {"PREÇO EM €", "x", "€"},
        {"MICRO", "5 \u039C", "\u039C"},             // "µ" in capitals
        {"\u0178", "", "\u0178"},                    // "ÿ" in capitals
        {"SORRISO", "olá \U0001F600", "\U0001F600"}, // an emoji, outside the 16-bit plane
    };
    fb::Query ins(update, "ins", "insert into obs (nome, obs) values (:nome, :obs)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        ins.setText("nome", QString::fromUtf8(c.nome));
        ins.setBlobText("obs", QString::fromUtf8(c.obs));
        // The refused character may sit in `nome` (cases one and three) or in the `obs` blob
        // (cases two and four). In each case the error text must name it.
        try {
            ins.execute();
            ADD_FAILURE() << "stored";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.refused))) << e.text().toStdString();
        }
        // Ends the failed attempt so that the next case starts on a transaction with no pending
        // rows.
        update.rollback();
    }
    // The same characters in a search parameter: refused too, never compared as "?".
    fb::Query sel(reading, "sel",
                  "select nome from obs where nome like cast(:nome as varchar(200) character set iso8859_1)");
    sel.setText("nome", QString::fromUtf8("%€%"));
    EXPECT_THROW(sel.open(), fb::Error);

    // Every character ISO8859_1 has goes through, the last ones ("µ", "ÿ") included.
    QString all;
    // Every printable code from 0x20 to 0xFF, leaving out 0x7F to 0x9F, so the text holds exactly
    // the characters ISO8859_1 prints.
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c < 0x7F || c > 0x9F)
            all += QChar(c);
    ins.setText("nome", QString::fromUtf8("µÿ ÁÇÃ"));
    ins.setBlobText("obs", all);
    EXPECT_EQ(ins.execute(), 1);
    update.commit();
    // A row stored with "?" in place of a character, or any of the refused names, would make this
    // count above zero.
    fb::Query stray(reading, "stray", "select count(*) from obs where nome like '%?%' or nome in ('MICRO', 'SORRISO')");
    stray.open();
    EXPECT_EQ(stray.value(0).toInt(), 0) << "none of the refused rows was written";
    fb::Query back(reading, "back", "select nome, obs from obs where nome starting with :nome");
    back.setText("nome", QString::fromUtf8("µÿ"));
    back.open();
    ASSERT_FALSE(back.isEmpty());
    EXPECT_EQ(back.asString("nome"), QString::fromUtf8("µÿ ÁÇÃ"));
    EXPECT_EQ(back.asString("obs"), all);
}

// A text parameter carries at most 65,535 bytes; a longer one is refused whole, where its
// length used to wrap round and the server stored what was left (nothing, or the tail).
TEST_F(FbTest, TextLongerThanAParameterHoldsIsRefusedNotCut)
{
    fb::Query ins(update, "ins", "insert into especies (nome) values (:nome)");
    // Each 'A' takes one byte, so 65536 characters are one byte past the limit of 65535.
    for (const int length : {65536, 65536 + 5, 200000}) {
        SCOPED_TRACE(length);
        ins.setText("nome", QString(length, 'A'));
        try {
            ins.execute();
            ADD_FAILURE() << "stored";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.text().contains("65535")) << e.text().toStdString();
        }
        update.rollback();
    }
    // Up to the limit it reaches the server, which tells the column is too narrow.
    ins.setText("nome", QString(65535, 'A'));
    // 65535 bytes pass the client's check, and only the server's column width stops them.
    EXPECT_THROW(ins.execute(), fb::Error);
    update.rollback();
    // A text blob has no such limit.
    fb::Query obs(update, "obs", "insert into obs (nome, obs) values ('LONGA', :obs)");
    // setText on a blob column follows the blob path, so 200000 characters are stored whole.
    obs.setText("obs", QString(200000, 'B'));
    EXPECT_EQ(obs.execute(), 1);
    update.commit();
    fb::Query back(reading, "back", "select obs from obs where nome = 'LONGA'");
    back.open();
    EXPECT_EQ(back.asString("obs").size(), 200000);
    fb::Query nomes(reading, "nomes", "select count(*) from especies where nome starting with 'A'");
    nomes.open();
    // None of the long names of 'A' was written by the refused or failed inserts.
    EXPECT_EQ(nomes.value(0).toInt(), 0);
}

// A write by key that finds no row (another user deleted the record) is an error, not a
// success that changed nothing.
TEST_F(FbTest, WriteOfOneRecordThatChangesNoneIsAnError)
{
    fb::Query ins(update, "ins", "insert into especies (nome) values (:nome) returning cod");
    ins.setText("nome", "UMA");
    // executeOne expects exactly one row to be affected. The `returning` clause then leaves the
    // new key readable through asInt.
    ins.executeOne();
    const int cod = ins.asInt("cod");
    update.commit();

    fb::Query up(update, "up", "update especies set nome = :nome where cod = :cod");
    fb::Query del(update, "del", "delete from especies where cod = :cod");
    up.setText("nome", "OUTRA");
    up.setInt("cod", cod);
    up.executeOne();
    del.setInt("cod", cod);
    del.executeOne();
    update.commit();

    // The row is gone now, so both the update and the delete affect no row, and executeOne turns
    // that into an error with a fixed text.
    for (fb::Query* q : {&up, &del}) {
        SCOPED_TRACE(q->name().toStdString());
        try {
            q->executeOne();
            ADD_FAILURE() << "no error";
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8("O registro não existe mais."));
        }
        update.rollback();
    }
    // More than one row changed is no single record either: refused.
    fb::Query many(update, "many", "update especies set nome = nome");
    ins.setText("nome", "DUAS");
    ins.execute();
    ins.execute();
    EXPECT_THROW(many.executeOne(), fb::Error);
    update.rollback();
}

// Savepoints undo exactly the work done after them, nest, and leave a transaction that
// ended meanwhile alone; undone row writes free their locks for other users.
TEST_F(FbTest, SavepointUndoesOnlyTheWorkAfterIt)
{
    fb::Query ins(notas, "ins", "insert into especies (nome) values (:nome)");
    fb::Query count(notas, "count", "select count(*) from especies where nome starting with 'SP '");
    // `count` runs in `notas`, so it sees that transaction's own uncommitted inserts. It is closed
    // after each read so that the next call opens it again.
    auto nomes = [&] {
        count.open();
        const int n = count.value(0).toInt();
        count.close();
        return n;
    };
    auto insere = [&](const char* nome) {
        ins.setText("nome", nome);
        ins.execute();
    };

    insere("SP ANTES");
    {
        // A Savepoint that ends its scope without release() undoes the work done since it was
        // made, and only that work.
        fb::Savepoint outer(notas);
        insere("SP FORA");
        {
            fb::Savepoint inner(notas);
            insere("SP DENTRO");
            EXPECT_EQ(nomes(), 3);
        } // not released: only SP DENTRO goes
        EXPECT_EQ(nomes(), 2);
        {
            fb::Savepoint kept(notas);
            insere("SP MANTIDO");
            // release() keeps the work in the transaction, but an outer savepoint that is not
            // released can still undo it.
            kept.release();
        }
        EXPECT_EQ(nomes(), 3);
        // A failing statement after a savepoint: rolling back to it still works.
        fb::Query bad(notas, "bad", "insert into especies (nome) values (:nome)");
        bad.setText("nome", QString(31, 'X'));
        EXPECT_THROW(bad.execute(), fb::Error);
    } // outer not released: SP FORA and SP MANTIDO go with it
    // Only SP ANTES is left: the outer savepoint took SP FORA and SP MANTIDO with it, even after
    // the failed insert.
    EXPECT_EQ(nomes(), 1);
    {
        fb::Savepoint late(notas);
        insere("SP COMMIT");
        // The commit happens inside the savepoint's scope. Its destructor then finds the
        // transaction ended and undoes nothing.
        notas.commit();
    } // the transaction ended: nothing to undo, no error
    // SP ANTES and SP COMMIT were committed together.
    EXPECT_EQ(nomes(), 2);

    // A stock-like row update undone by its savepoint is no longer held by us.
    fb::Query up(notas, "up", "update especies set nome = 'SP PRESA' where nome = 'SP ANTES'");
    {
        fb::Savepoint sp(notas);
        ASSERT_EQ(up.execute(), 1);
    }
    const auto cred = db::Credentials::fromEnvironment();
    fb::Connection other;
    other.setDatabaseName(*s_name);
    other.setCredentials(cred.user, cred.password);
    other.open();
    fb::Transaction otherUpdate(other, "Trans_Update");
    fb::Query del(otherUpdate, "del", "delete from especies where nome starting with 'SP '");
    // The other attachment deletes both committed SP rows. If the undone update still held its
    // lock on SP ANTES, this would meet a lock conflict instead.
    EXPECT_NO_THROW(EXPECT_EQ(del.execute(), 2));
    otherUpdate.commit();
    notas.rollback();
}

// A number taken in its company is refused by the database, whether the row holding it
// is committed or still pending in another user's transaction; other refusals are not
// taken for it.
TEST_F(FbTest, DuplicateKeyIsToldApartFromOtherRefusals)
{
    fb::Query ins(update, "ins",
                  "insert into notas (cod_empresa, num_nota, cod_cliente) values (:cod_empresa, :num_nota, -1)");
    auto nota = [&](fb::Query& q, int empresa, int numero) {
        q.setInt("cod_empresa", empresa);
        q.setInt("num_nota", numero);
        q.execute();
    };
    nota(ins, 1, 500);
    update.commit();

    // Returns the error that `f` threw, or nothing if it succeeded, so each refusal can be checked
    // for its kind.
    auto refusal = [](const std::function<void()>& f) -> std::optional<fb::Error> {
        try {
            f();
        } catch (const fb::Error& e) {
            return e;
        }
        return std::nullopt;
    };
    // Committed: the same number in the same company.
    auto e = refusal([&] { nota(ins, 1, 500); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isDuplicateKey()) << e->text().toStdString();
    update.rollback();

    // Pending in another attachment: refused at once as well.
    nota(ins, 1, 501);
    const auto cred = db::Credentials::fromEnvironment();
    fb::Connection other;
    other.setDatabaseName(*s_name);
    other.setCredentials(cred.user, cred.password);
    other.open();
    fb::Transaction otherNotas(other, "Trans_Notas");
    fb::Query otherIns(otherNotas, "ins",
                       "insert into notas (cod_empresa, num_nota, cod_cliente) values (:cod_empresa, :num_nota, -1)");
    QElapsedTimer started;
    started.start();
    e = refusal([&] { nota(otherIns, 1, 501); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isDuplicateKey()) << e->text().toStdString();
    // The pending row does not make the second insert wait for `update` to end.
    EXPECT_LT(started.elapsed(), 2000);
    otherNotas.rollback();
    update.rollback();

    // The same number elsewhere is no duplicate; a lock conflict or a too-long text is
    // not one either.
    EXPECT_NO_THROW(nota(ins, 2, 500));
    update.rollback();
    e = refusal([&] {
        fb::Query bad(update, "bad", "insert into especies (nome) values (:nome)");
        bad.setText("nome", QString(31, 'X'));
        bad.execute();
    });
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->isDuplicateKey());
    update.rollback();
    // `notas` moves the row to 502 without committing and holds its lock. To the other attachment
    // the row still reads 500, so its update meets that lock.
    fb::Query hold(notas, "hold", "update notas set num_nota = 502 where num_nota = 500 and cod_empresa = 1");
    ASSERT_EQ(hold.execute(), 1);
    fb::Query otherUp(otherNotas, "up", "update notas set cod_cliente = 7 where num_nota = 500 and cod_empresa = 1");
    e = refusal([&] { otherUp.execute(); });
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isLockConflict()) << e->text().toStdString();
    // The lock conflict must not be mistaken for a duplicate, even though both come from rows
    // pending elsewhere.
    EXPECT_FALSE(e->isDuplicateKey()) << e->text().toStdString();
    otherNotas.rollback();
    notas.rollback();
}

TEST(FbCreate, RefusesAnExistingFileAndAnUnopenableDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("existing.fdb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    // createDatabase refuses a path that already exists.
    EXPECT_THROW(db::createDatabase(path, {}), fb::Error);
    // 14 is the length of "not a database", so the refusal left the file as it was.
    EXPECT_EQ(QFile(path).size(), 14);

    // No credentials are set. Opening must fail on the file that is not a database and report a
    // text.
    fb::Connection c;
    c.setDatabaseName(path);
    try {
        c.open();
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    // A failed open leaves the connection closed.
    EXPECT_FALSE(c.isOpen());
}
