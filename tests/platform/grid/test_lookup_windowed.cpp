#include "support/GridDb.h"

#include "platform/grid/CellText.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/LookupModel.h"
#include "platform/grid/SearchText.h"

#include "support/Keys.h"
#include "support/TestDb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

// A long lookup list is read a band at a time by statements, by key; every answer it gives
// must be the one the whole list, read in one pass in the same order, would give: on
// repeated names, names without a value, lower case and accents, whichever way the rows
// are reached. A band's rows are the list's rows from some place on, without a gap.
namespace {

struct Reference
{
    QStringList texts;
    QList<int> keys;
    QStringList cities;

    int findPrefix(const QString& typed, int from) const
    {
        const QString needle = ui::searchFold(typed);
        const int n = int(texts.size());
        for (int i = 0; i < n; ++i) {
            const int row = (qBound(0, from, n - 1) + i) % n;
            if (ui::searchFold(texts[row]).startsWith(needle))
                return row;
        }
        return -1;
    }
};

} // namespace

class WindowedLookupTest : public GridDb
{
protected:
    void seed() override
    {
        const QStringList first{"MARIA", "maria", "JOSÉ", "José", "ÉRICA", "ANA", "ÂNGELA",
                                "ZÉLIA", "CAÇÃO", "1A", "JOAO", "JOÃO", "Zé", "ANA"};
        const QStringList last{"SILVA", "SOUZA", "sá", "ÁVILA", "LIMA", "NUNES"};
        fb::Query ins(update, "ins", "insert into clientes (nome, cidade) values (:nome, :cidade)");
        QRandomGenerator rnd(42);
        for (int i = 0; i < 900; ++i) {
            ins.setParam("cidade", QString("CIDADE %1").arg(i));
            if (i % 97 == 0)
                ins.setNull("nome"); // a name left empty sorts first
            else // few enough names that many repeat
                ins.setText("nome", first[rnd.bounded(int(first.size()))] + ' ' + last[rnd.bounded(int(last.size()))]);
            ins.executeOne();
        }
        update.commit();
    }

    void SetUp() override
    {
        GridDb::SetUp();
        saved = ui::LookupModel::wholeRows;
        ui::LookupModel::wholeRows = 100;
        fb::Query all(reading, "all", "select cod_cliente, nome, cidade from clientes order by nome, cod_cliente");
        for (all.open(); !all.eof(); all.next()) {
            ref.keys << all.value(0).toInt();
            ref.texts << ui::cellText(all.value(1));
            ref.cities << all.value(2).toString();
        }
        customers.open();
    }
    void TearDown() override { ui::LookupModel::wholeRows = saved; }

    // A model that has read nothing yet, so that every answer comes from statements.
    ui::LookupModel* fresh()
    {
        customers.close();
        customers.open();
        return ui::LookupModel::shared(&customers, "cod_cliente", "nome");
    }

    // The band of m is the reference's rows from the place of its first key on, with its
    // ends told right; the place of its row `row` in the whole list.
    int place(const ui::LookupModel* m, int row = 0) const
    {
        const int first = int(ref.keys.indexOf(m->key(0)));
        EXPECT_GE(first, 0);
        return first + row;
    }
    void expectBandOfList(const ui::LookupModel* m) const
    {
        ASSERT_GT(m->size(), 0);
        const int first = place(m);
        ASSERT_LE(first + m->size(), ref.keys.size());
        for (int row = 0; row < m->size(); ++row) {
            ASSERT_EQ(m->key(row), ref.keys[first + row]) << row;
            ASSERT_EQ(m->text(row), ref.texts[first + row]) << row;
        }
        EXPECT_EQ(m->atTop(), first == 0);
        EXPECT_EQ(m->atBottom(), first + m->size() == ref.keys.size());
    }

    int saved = 0;
    Reference ref;
    fb::Query customers{reading, "Qy_clientes", "select cod_cliente, nome, cidade from clientes order by nome"};
};

TEST_F(WindowedLookupTest, BandsGrownDownwardsOrUpwardsAreTheListsRows)
{
    ui::LookupModel* m = fresh();
    ASSERT_TRUE(m->windowed());
    EXPECT_LT(m->size(), ref.keys.size()) << "opened without reading the whole list";
    expectBandOfList(m);
    while (m->canFetchMore({})) // each window goes on from the row above
        m->fetchMore({});
    ASSERT_EQ(m->size(), ref.keys.size());
    expectBandOfList(m);

    m = fresh();
    m->toBottom(); // from the end upwards: the order read backwards
    expectBandOfList(m);
    EXPECT_EQ(m->key(m->size() - 1), ref.keys.last());
    while (!m->atTop())
        ASSERT_GT(m->fetchBefore(), 0);
    ASSERT_EQ(m->size(), ref.keys.size());
    expectBandOfList(m);
    for (int row = 0; row < m->size(); row += 37)
        ASSERT_EQ(m->value(row, "CIDADE").toString(), ref.cities[row]) << row;
}

TEST_F(WindowedLookupTest, AKeyAnchorsABandAroundItsPlaceInTheList)
{
    for (int row = 0; row < ref.keys.size(); row += 13) {
        // Repeated names and empty ones included: the key decides among equals.
        ui::LookupModel* m = fresh();
        const int at = m->rowOfKey(ref.keys[row]);
        ASSERT_GE(at, 0) << ref.texts[row].toStdString();
        ASSERT_EQ(m->key(at), ref.keys[row]);
        EXPECT_EQ(place(m, at), row);
        expectBandOfList(m);
        // The rows before it are there to scroll up to, as far as the list has them.
        EXPECT_GE(at, qMin(row, ui::LookupModel::kWindowRows / 2));
    }
    EXPECT_EQ(fresh()->rowOfKey(-999), -1);
}

TEST_F(WindowedLookupTest, TypedPrefixesFindTheRowTheWholeListWould)
{
    const QStringList typed{"a", "MARIA S", "maria sá", "jose", "JOSÉ L", "joão", "JOAO N", "e", "érica á",
                            "z", "ZE", "caca", "1", "1a s", "x", "ângela", "angela avila", "ana nunez"};
    const int n = int(ref.keys.size());
    for (const QString& t : typed) {
        for (const int from : {-1, 0, 1, 250, n / 2, n - 1}) {
            ui::LookupModel* m = fresh();
            // From a row of the list: the band anchored there, as a box chosen at it.
            const int start = from < 0 ? -1 : m->rowOfKey(ref.keys[from]);
            const int expected = ref.findPrefix(t, qMax(0, from));
            const int found = m->findPrefix(t, start);
            SCOPED_TRACE(t.toStdString() + " from " + std::to_string(from));
            if (expected < 0) {
                EXPECT_EQ(found, -1);
                continue;
            }
            ASSERT_GE(found, 0);
            EXPECT_EQ(m->key(found), ref.keys[expected]);
            expectBandOfList(m);
        }
    }
}

TEST_F(WindowedLookupTest, ABoxChoosesAndTypesOverAWindowedList)
{
    fresh();
    ui::LookupBox box;
    box.setSource(&customers, "cod_cliente", "nome");
    const int row = int(ref.keys.size()) - 3;
    box.setKey(ref.keys[row]);
    EXPECT_EQ(box.key(), ref.keys[row]);
    EXPECT_EQ(box.displayText(), ref.texts[row]);
    EXPECT_EQ(box.value("CIDADE").toString(), ref.cities[row]);
    EXPECT_EQ(box.itemText(box.currentIndex() + 2), ref.texts[row + 2]) << "the rows after it, to the end";
    // Reopened, the list is read anew and the box goes back to its key.
    customers.close();
    customers.open();
    EXPECT_EQ(box.key(), ref.keys[row]);
    EXPECT_EQ(box.displayText(), ref.texts[row]);
    EXPECT_EQ(box.itemText(box.currentIndex() - 1), ref.texts[row - 1]);
}

// The keys that move a list's cursor reach the list's own rows, closed or dropped down,
// however little of it the band held.
TEST_F(WindowedLookupTest, HomeEndAndThePagesReachTheListsOwnRows)
{
    fresh();
    QWidget window;
    auto* box = new ui::LookupBox(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(box);
    box->setSource(&customers, "cod_cliente", "nome");
    box->setDropDownRows(10);
    ASSERT_TRUE(testsupport::activate(&window));
    box->setFocus();
    const int n = int(ref.keys.size());
    const auto keyAt = [&](int row) { return ref.keys[row]; };

    box->setKey(keyAt(n / 2));
    struct Caso
    {
        Qt::Key key;
        int place; // in the whole list, after the key
    };
    // Closed, the box moves one row at a time, across the band's ends too.
    for (const Caso& c : {Caso{Qt::Key_End, n - 1}, {Qt::Key_Up, n - 2}, {Qt::Key_Down, n - 1}, {Qt::Key_Down, n - 1},
                          {Qt::Key_Home, 0}, {Qt::Key_Down, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_Up, 0}}) {
        testsupport::press(box, c.key);
        EXPECT_EQ(box->key(), keyAt(c.place)) << c.key;
        expectBandOfList(box->lookupModel());
    }
    box->setKey(keyAt(ui::LookupModel::kWindowRows * 3)); // a band that reaches neither end
    testsupport::press(box, Qt::Key_Up);
    testsupport::press(box, Qt::Key_PageDown);
    EXPECT_EQ(box->key(), keyAt(ui::LookupModel::kWindowRows * 3));

    // Dropped down, the pages go a list's height at a time, through the band's ends.
    box->showPopup();
    ASSERT_TRUE(box->view()->isVisible());
    const auto viewKey = [&] { return box->lookupModel()->key(box->view()->currentIndex().row()); };
    testsupport::press(box->view(), Qt::Key_Home);
    EXPECT_EQ(viewKey(), keyAt(0));
    int at = 0;
    for (int page = 0; at < n - 1; ++page) {
        ASSERT_LT(page, n) << "the pages never reached the end";
        testsupport::press(box->view(), Qt::Key_PageDown);
        const int now = int(ref.keys.indexOf(viewKey()));
        ASSERT_GT(now, at);
        EXPECT_LE(now - at, 10);
        at = now;
        expectBandOfList(box->lookupModel());
    }
    EXPECT_EQ(box->key(), keyAt(ui::LookupModel::kWindowRows * 3)) << "moving in the list chooses nothing";
    for (int page = 0; at > 0; ++page) {
        ASSERT_LT(page, n) << "the pages never reached the top";
        testsupport::press(box->view(), Qt::Key_PageUp);
        const int now = int(ref.keys.indexOf(viewKey()));
        ASSERT_LT(now, at);
        at = now;
    }
    testsupport::press(box->view(), Qt::Key_End);
    EXPECT_EQ(viewKey(), keyAt(n - 1));
    testsupport::press(box->view(), Qt::Key_Up);
    testsupport::press(box->view(), Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(box->key(), keyAt(n - 2));
    EXPECT_EQ(box->displayText(), ref.texts[n - 2]);

    // Letters typed in the open list search the whole list, beyond the band it holds, and
    // move the list's cursor without choosing until Enter.
    box->showPopup();
    testsupport::press(box->view(), Qt::Key_End);
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(10000);
    testsupport::type(box->view(), "maria s");
    QApplication::setKeyboardInputInterval(interval);
    EXPECT_EQ(viewKey(), keyAt(ref.findPrefix("maria s", 0)));
    EXPECT_EQ(box->key(), keyAt(n - 2));
    testsupport::press(box->view(), Qt::Key_Return);
    EXPECT_EQ(box->key(), keyAt(ref.findPrefix("maria s", 0)));
    box->setKey(keyAt(n - 2));

    // Moved to the top and closed without a choice, the box keeps its key.
    box->showPopup();
    testsupport::press(box->view(), Qt::Key_Home);
    testsupport::press(box->view(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(box->key(), keyAt(n - 2));
    EXPECT_EQ(box->displayText(), ref.texts[n - 2]);
}

// A list of a few thousand customers: opening it, choosing a key from the far end,
// typing and the keys that move read a few windows through the name's index, never the
// table: the server's own count of the rows this connection read says so.
class KeysetLookupTest : public GridDb
{
protected:
    static constexpr int kRows = 6000;
    void seed() override
    {
        insertNumbered("clientes", "C", kRows);
        // Names that begin alike in many ways, a few in lower case or with accents.
        exec("update clientes set nome = case mod(cod_cliente, 9)"
             " when 0 then 'SILVA ' when 1 then 'SOUZA ' when 2 then 'SANTOS ' when 3 then 'MARIA '"
             " when 4 then 'JOSÉ ' when 5 then 'JOSE ' when 6 then 'silva ' when 7 then 'ÁVILA '"
             " else 'ZÉLIA ' end || nome");
    }
    void SetUp() override
    {
        GridDb::SetUp();
        fb::Query all(reading, "all", "select cod_cliente, nome from clientes order by nome, cod_cliente");
        for (all.open(); !all.eof(); all.next()) {
            keys << all.value(0).toInt();
            names << all.value(1).toString();
        }
    }
    // The records this connection has read so far, by index or not.
    qint64 recordsRead() { return testsupport::recordsRead(db); }
    template <typename F>
    qint64 readsOf(F f)
    {
        const qint64 before = recordsRead();
        f();
        return recordsRead() - before;
    }

    QList<int> keys;
    QStringList names;
    fb::Query customers{reading, "Qy_clientes", "select cod_cliente, nome, cidade from clientes order by nome"};
};

TEST_F(KeysetLookupTest, OpeningChoosingTypingAndMovingReadAFewWindowsOfTheIndex)
{
    // A whole list's worth decides that the list is long; nothing is counted.
    constexpr qint64 kOpen = ui::LookupModel::kWindowRows * 4;
    constexpr qint64 kStep = ui::LookupModel::kWindowRows * 3;
    QWidget window;
    auto* box = new ui::LookupBox(&window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(box);
    ASSERT_TRUE(testsupport::activate(&window));
    EXPECT_LT(readsOf([&] {
                  customers.open();
                  box->setSource(&customers, "cod_cliente", "nome");
              }),
              ui::LookupModel::wholeRows + kOpen);
    ASSERT_TRUE(box->lookupModel()->windowed());
    box->setFocus();
    EXPECT_LT(readsOf([&] { box->setKey(keys[kRows - 5]); }), kStep) << "a customer from the far end";
    EXPECT_EQ(box->displayText(), names[kRows - 5]);

    struct Caso
    {
        const char* what;
        std::function<void()> act;
        QString shown;
        int keys = 1; // pressed
    };
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(10000);
    const auto restore = qScopeGuard([&] { QApplication::setKeyboardInputInterval(interval); });
    const auto firstStarting = [&](const QString& prefix) {
        for (const QString& name : std::as_const(names))
            if (ui::searchFold(name).startsWith(ui::searchFold(prefix)))
                return name;
        return QString();
    };
    const QList<Caso> casos{
        {"Home", [&] { testsupport::press(box, Qt::Key_Home); }, names.first()},
        {"End", [&] { testsupport::press(box, Qt::Key_End); }, names.last()},
        {"typing SILVA C0031", [&] { testsupport::type(box, "SILVA C0031"); }, firstStarting("SILVA C0031"), 11},
        {"typing more: 8", [&] { testsupport::type(box, "8"); }, firstStarting("SILVA C00318")},
        {"Down", [&] { testsupport::press(box, Qt::Key_Down); }, names[names.indexOf(firstStarting("SILVA C00318")) + 1]},
        {"after a pause, jose c", [&] {
             QApplication::setKeyboardInputInterval(0);
             testsupport::type(box, "j");
             QApplication::setKeyboardInputInterval(10000);
             testsupport::type(box, "ose c");
         }, firstStarting("JOSE C"), 6},
        {"typing what no name starts with", [&] { testsupport::type(box, "x"); }, firstStarting("JOSE C")},
    };
    for (const Caso& c : casos) {
        QApplication::setKeyboardInputInterval(c.what[0] == 't' ? 10000 : 0);
        const qint64 reads = readsOf(c.act);
        std::printf("%s: %lld records read\n", c.what, reads);
        EXPECT_LT(reads, kStep * c.keys) << c.what;
        EXPECT_EQ(box->displayText(), c.shown) << c.what;
        QApplication::setKeyboardInputInterval(0); // the next key starts anew
        QTest::qWait(1);
    }
}
