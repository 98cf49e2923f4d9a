#include "support/GridDb.h"
#include "support/Keys.h"

#include "platform/grid/LookupBox.h"
#include "platform/grid/LookupModel.h"
#include "platform/grid/QueryGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

// Customer and product lookups hold tens of thousands of rows; opening a form must not
// stall on them. Bounds are for this machine's debug build, with room for a shared CPU;
// a release build is several times faster.
namespace {

#ifdef NDEBUG
constexpr qint64 kPopulateMs = 300;
#else
constexpr qint64 kPopulateMs = 1000;
#endif

} // namespace

class LargeLookupTest : public GridDb
{
protected:
    static constexpr int kRows = 50000;
    void seed() override { insertNumbered("clientes", "CLIENTE ", kRows); }
    static QString customerName(int i) { return numberedName("CLIENTE ", i); }

    fb::Query customers{reading, "Qy_clientes", "select cod_cliente, nome, cidade from clientes order by nome"};
};

TEST_F(LargeLookupTest, FiftyThousandRowsPopulateInBoundedTime)
{
    customers.open();
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(customers.recordCount(), kRows);
    const qint64 fetchMs = clock.elapsed();

    ui::LookupBox box;
    clock.restart();
    box.setSource(&customers, "cod_cliente", "nome");
    const qint64 populateMs = clock.elapsed();
    RecordProperty("fetch_ms", int(fetchMs));
    RecordProperty("populate_ms", int(populateMs));
    std::printf("50,000 rows: fetched in %lld ms, populated in %lld ms\n", fetchMs, populateMs);

    // A band of the list from its top, not the list: no count and no walk to fill it.
    ASSERT_TRUE(box.lookupModel()->windowed());
    EXPECT_LT(box.count(), kRows);
    EXPECT_LT(populateMs, kPopulateMs);
    for (const int row : {0, 1})
        EXPECT_EQ(box.itemText(row), customerName(row));
    for (const int row : {24999, kRows - 1}) {
        ASSERT_TRUE(customers.locate("nome", customerName(row)));
        box.setKey(customers.asInt("cod_cliente"));
        EXPECT_EQ(box.displayText(), customerName(row));
        EXPECT_EQ(box.itemText(box.currentIndex() - 1), customerName(row - 1));
    }

    // Opening the query again reads and fills everything anew, keeping the choice.
    ASSERT_TRUE(customers.locate("nome", customerName(31415)));
    const int key = customers.asInt("cod_cliente");
    box.setKey(key);
    clock.restart();
    customers.open();
    const qint64 reopenMs = clock.elapsed();
    std::printf("reopen with the box attached: %lld ms\n", reopenMs);
    EXPECT_LT(reopenMs, 10 * kPopulateMs);
    EXPECT_EQ(box.key(), key);
    EXPECT_EQ(box.displayText(), customerName(31415));
    EXPECT_EQ(box.itemText(box.currentIndex() + 1), customerName(31416));
}

TEST_F(LargeLookupTest, ChoosingByKeyDoesNotWalkTheList)
{
    customers.open();
    ASSERT_EQ(customers.recordCount(), kRows); // the keys to choose, in the list's order
    QList<int> keys;
    for (int row = kRows - 1; row >= 0; row -= 997)
        keys << customers.cell(row, customers.fieldIndex("cod_cliente")).toInt();
    customers.open(); // a list not read yet
    ui::LookupBox box;
    box.setSource(&customers, "cod_cliente", "nome");
    ASSERT_TRUE(box.lookupModel()->windowed());
    QElapsedTimer clock;
    clock.start();
    for (const int key : keys)
        box.setKey(key);
    const qint64 ms = clock.elapsed();
    std::printf("%lld setKey calls: %lld ms\n", qlonglong(keys.size()), ms);
    EXPECT_LT(ms / keys.size(), kPopulateMs / 3) << "a band read by key, not a walk";
    EXPECT_EQ(box.key(), keys.last());
    EXPECT_EQ(box.displayText(), customerName(kRows - 1 - 997 * int(keys.size() - 1)));
}

TEST_F(LargeLookupTest, TypingAndTheDropDownStayQuick)
{
    customers.open();
    QWidget window;
    ui::LookupBox box(&window);
    box.setSource(&customers, "cod_cliente", "nome");
    box.setDropDownRows(12);
    ASSERT_TRUE(testsupport::activate(&window));
    box.setFocus();

    // A loaded machine must not turn one typed prefix into several searches.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(10000);
    QElapsedTimer clock;
    clock.start();
    testsupport::type(&box, "cliente 04321");
    const qint64 typeMs = clock.elapsed();
    QApplication::setKeyboardInputInterval(interval);
    EXPECT_EQ(box.displayText(), customerName(43210));
    EXPECT_LT(typeMs, kPopulateMs);

    clock.restart();
    box.showPopup();
    QApplication::processEvents();
    const qint64 popupMs = clock.elapsed();
    std::printf("typing: %lld ms, drop-down: %lld ms\n", typeMs, popupMs);
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_LT(popupMs, kPopulateMs);
    const QRect chosenRect = box.view()->visualRect(box.model()->index(box.currentIndex(), 0));
    EXPECT_TRUE(box.view()->viewport()->rect().intersects(chosenRect)) << "the list opens at the chosen entry";
    box.hidePopup();

    // The list is as many rows high as asked, however long it is.
    for (const int rows : {12, 5}) {
        box.setDropDownRows(rows);
        box.showPopup();
        const double shown = double(box.view()->viewport()->height()) / box.view()->sizeHintForRow(0);
        EXPECT_EQ(qRound(shown), rows);
        box.hidePopup();
    }
}

TEST_F(LargeLookupTest, AGridOverTheSameListPaintsBeforeReadingIt)
{
    ui::QueryGrid grid;
    grid.resize(600, 400);
    grid.setQuery(&customers, {{.title = "Cliente", .field = "NOME"}, {.title = "Cidade", .field = "CIDADE"}});
    grid.show();
    QElapsedTimer clock;
    clock.start();
    customers.open();
    QApplication::processEvents();
    const qint64 ms = clock.elapsed();
    std::printf("grid over 50,000 rows shown in %lld ms, %d rows read\n", ms, customers.fetchedCount());
    EXPECT_LT(customers.fetchedCount(), 1000);
    EXPECT_LT(ms, kPopulateMs);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), customerName(0));
    EXPECT_EQ(grid.currentRow(), 0);
}
