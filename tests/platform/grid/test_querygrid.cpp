/*
 * Exercises ui::QueryGrid, a read-only table view kept in step with an fb::Query: clicks and arrow
 * keys move the query's current row, syncFromQuery moves the selection to the query's row, and
 * each opening of the query selects its current row. The fixture seeds 600 numbered products,
 * attaches two columns, activates the grid and then opens the query, so only part of the rows are
 * read at first. Detached guards let a caller reopen and walk the query without the grid
 * following; the grid catches up when the outermost guard ends.
 */
#include "support/GridDb.h"
#include "support/Keys.h"

#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class QueryGridTest : public GridDb
{
protected:
    // Enough rows that the grid does not read them all when the query opens.
    static constexpr int kRows = 600;
    void seed() override { insertNumbered("produtos", "ITEM ", kRows); }
    // Name of the i-th seeded product, which sorts to row i under order by nome.
    static QString itemName(int i) { return numberedName("ITEM ", i); }

    void SetUp() override
    {
        GridDb::SetUp();
        grid.resize(420, 320);
        grid.setQuery(&list, {{.title = "Produto", .field = "NOME", .width = 200},
                              {.title = "Código",
                               .field = "COD_PRODUTO",
                               .format = "#,##0",
                               .align = Qt::AlignRight | Qt::AlignVCenter,
                               .width = 80}});
        // The grid is activated before the query opens, so the opening is shown as it would be on
        // screen.
        ASSERT_TRUE(testsupport::activate(&grid));
        list.open();
        QApplication::processEvents();
    }

    QPoint centreOf(int row) { return grid.visualRect(grid.model()->index(row, 0)).center(); }

    bool rowIsVisible(int row)
    {
        return grid.viewport()->rect().intersects(grid.visualRect(grid.model()->index(row, 0)));
    }

    // The second line of the statement is the where clause, which tests replace to refilter.
    fb::Query list{reading, "Qy_produtos",
                   "select cod_produto, nome from produtos\nwhere nome like 'ITEM%'\norder by nome"};
    ui::QueryGrid grid;
};

TEST_F(QueryGridTest, ClickingARowMovesTheQueryThere)
{
    for (const int row : {3, 0, 7, 12}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(row));
        EXPECT_EQ(list.currentRow(), row);
        EXPECT_EQ(list.asString("nome"), itemName(row));
        EXPECT_EQ(grid.currentRow(), row);
        // The whole row is selected, and nothing else.
        EXPECT_EQ(grid.selectionModel()->selectedRows(), QModelIndexList({grid.model()->index(row, 0)}));
        // Full-row selection over two columns gives exactly two selected indexes.
        EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 2);
    }
    // Keys move the query as clicks do: from row 12, Down gives 13, and Up twice gives 11.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(list.currentRow(), 13);
    QTest::keyClick(&grid, Qt::Key_Up);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(list.currentRow(), 11);
    EXPECT_EQ(list.asString("nome"), itemName(11));
}

TEST_F(QueryGridTest, LocateThenSyncMovesTheSelectionEvenPastTheRowsShown)
{
    ASSERT_LT(grid.model()->rowCount(), 500) << "the list starts partly read";
    // Rows 520 and 599 lie past what the grid has read, so syncing must read up to them and scroll
    // there.
    for (const int row : {5, 520, 0, kRows - 1, 260}) {
        ASSERT_TRUE(list.locate("nome", itemName(row)));
        grid.syncFromQuery();
        EXPECT_EQ(grid.currentRow(), row);
        EXPECT_EQ(grid.selectionModel()->selectedRows(), QModelIndexList({grid.model()->index(row, 0)}));
        EXPECT_TRUE(rowIsVisible(row)) << row;
        EXPECT_EQ(list.currentRow(), row) << "syncing does not move the query";
    }
}

TEST_F(QueryGridTest, EveryOpeningSelectsTheQuerysCurrentRow)
{
    EXPECT_EQ(grid.currentRow(), 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(6));
    ASSERT_EQ(list.currentRow(), 6);
    // Reopening goes back to the first row in both the query and the grid.
    list.open();
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(list.currentRow(), 0);

    // A filter that matches nothing leaves no current row and no selection.
    list.sql()[1] = "where nome = 'NADA'";
    list.open();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
    EXPECT_TRUE(grid.selectionModel()->selectedRows().isEmpty());
}

TEST_F(QueryGridTest, DoubleClickAndEnterActivateTheRowAndDeleteIsReported)
{
    QSignalSpy activated(&grid, &ui::QueryGrid::activatedRow);
    QSignalSpy deleted(&grid, &ui::QueryGrid::deletePressed);

    // A double click reaches the widget as press, release, double click, release.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(4));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centreOf(4));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centreOf(4));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 4);
    EXPECT_EQ(list.currentRow(), 4);
    EXPECT_TRUE(grid.findChildren<QLineEdit*>().isEmpty()) << "read-only: no editor opens";

    QTest::keyClick(&grid, Qt::Key_Down);
    // Return activates the current row, which Down moved to 5.
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 5);

    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(activated.count(), 2);
    EXPECT_EQ(list.currentRow(), 5) << "the grid only reports Delete; the caller deletes";
}

TEST_F(QueryGridTest, DetachedGridIgnoresARebuildAndAttachShowsTheNewList)
{
    const int rowsBefore = grid.model()->rowCount();
    ASSERT_GT(rowsBefore, 0);
    {
        // Detaching empties the model and turns updates off until the guard ends.
        ui::QueryGrid::Detached outer(grid);
        EXPECT_FALSE(grid.updatesEnabled());
        EXPECT_EQ(grid.model()->rowCount(), 0);
        list.sql()[1] = "where nome like 'ITEM 0001%'"; // ITEM 000100 .. ITEM 000199
        list.open();
        EXPECT_EQ(grid.model()->rowCount(), 0) << "a reopening while detached is not shown";
        // The caller may walk the query (to total it, say) without the grid following.
        int walked = 0;
        for (bool ok = list.first(); ok; ok = list.next())
            ++walked;
        EXPECT_EQ(walked, 100);
        {
            // A nested guard ends without reattaching, because the outer one is still alive.
            ui::QueryGrid::Detached inner(grid);
        }
        EXPECT_TRUE(grid.isDetached()) << "the inner guard does not end the outer one";
        EXPECT_EQ(grid.model()->rowCount(), 0);
        // ITEM 000142 is row 42 of the filtered list ITEM 000100 to ITEM 000199, which is where
        // the grid must land when it reattaches.
        ASSERT_TRUE(list.locate("nome", itemName(142)));
    }
    EXPECT_FALSE(grid.isDetached());
    EXPECT_TRUE(grid.updatesEnabled());
    EXPECT_EQ(grid.currentRow(), 42);
    EXPECT_EQ(list.currentRow(), 42);
    EXPECT_EQ(grid.model()->index(42, 0).data().toString(), itemName(142));
    EXPECT_TRUE(rowIsVisible(42));
    // The column width set in SetUp survives the detach and the rebuild.
    EXPECT_EQ(grid.columnWidth(0), 200);

    // Back in step both ways.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(43));
    EXPECT_EQ(list.asString("nome"), itemName(143));
}

TEST_F(QueryGridTest, ShowsNoRowHeaderAndOpensNoEditor)
{
    EXPECT_FALSE(grid.verticalHeader()->isVisible());
    EXPECT_TRUE(grid.alternatingRowColors());
    const QModelIndex index = grid.model()->index(2, 0);
    EXPECT_FALSE(grid.model()->flags(index) & Qt::ItemIsEditable);
    grid.setCurrentIndex(index);
    // F2 would start editing in an editable view; here no editor may open and the text stays as
    // read.
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_TRUE(grid.findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(grid.model()->index(2, 0).data().toString(), itemName(2));
}
