/*
 * Exercises ui::QueryModel, the item model behind QueryGrid, which shows query fields through
 * ui::Column descriptions: a field with a number pattern, an alignment and a width, or a compute
 * function that builds the text from a query row. Patterns such as #,##0.00 give dot thousands and
 * comma decimals, while ValueRole keeps the unformatted value. The model follows the query:
 * opening fills it, closing empties it, and canFetchMore and fetchMore show rows as the query
 * reads them. The long-list tests check that the first paint reads only part of the rows and that
 * scrolling reads the rest.
 */
#include "support/GridDb.h"

#include "platform/grid/CellText.h"
#include "platform/grid/QueryGrid.h"
#include "platform/grid/QueryModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

namespace {

// rowCount counts only the rows read so far, so tests fetch until the model has nothing more
// before comparing whole columns.
void loadAll(QAbstractItemModel* m)
{
    while (m->canFetchMore({}))
        m->fetchMore({});
}

QStringList columnTexts(QAbstractItemModel* m, int column)
{
    loadAll(m);
    QStringList out;
    for (int row = 0; row < m->rowCount(); ++row)
        out << m->index(row, column).data().toString();
    return out;
}

// Compute function for the third column: formats the quantity with #,##0.## and appends the unit,
// so 2.5 and KG give "2,5 KG" and 1000 and UN give "1.000 UN".
QString quantityAndUnit(fb::Query& q, int row)
{
    return ui::cellText(q.cell(row, q.fieldIndex("QUANTIDADE")), "#,##0.##") + " "
           + q.cell(row, q.fieldIndex("MEDIDA")).toString();
}

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The third column has no field and takes its text only from the compute function.
QList<ui::Column> productColumns()
{
    return {
        {.title = "Produto", .field = "NOME", .width = 220},
        {.title = "Preço", .field = "PRECO", .format = "#,##0.00", .align = kRight, .width = 90},
        {.title = "Quantidade", .align = kRight, .compute = quantityAndUnit},
    };
}

} // namespace

class QueryModelTest : public GridDb
{
protected:
    // Four rows with a codigo, including a fractional price, a negative price and a price with
    // three decimals, to exercise rounding and sign in the formatted column.
    void seed() override
    {
        exec("insert into produtos (codigo, nome, medida, quantidade, preco) values ('A1', 'PARAFUSO', 'CX', 3, "
             "1234.5)");
        exec("insert into produtos (codigo, nome, medida, quantidade, preco) values ('B2', 'PORCA', 'KG', 2.5, 0.1)");
        exec("insert into produtos (codigo, nome, medida, quantidade, preco) values ('C3', 'ARRUELA', 'UN', 1000, "
             "1234567.891)");
        exec("insert into produtos (codigo, nome, medida, quantidade, preco) values ('D4', 'PREGO', 'KG', 12.25, -12)");
    }

    // The second line of the statement is the where clause the refilter test replaces.
    fb::Query list{reading, "Qy_produtos",
                   "select cod_produto, codigo, nome, medida, quantidade, preco from produtos\n"
                   "where codigo is not null\n"
                   "order by nome"};
};

TEST_F(QueryModelTest, GridShowsFormattedAndCalculatedColumns)
{
    ui::QueryGrid grid;
    grid.setQuery(&list, productColumns());
    list.open();
    QAbstractItemModel* m = grid.model();
    loadAll(m);

    struct Row
    {
        QString nome, preco, quantidade;
        double raw;
    };
    // Rows in name order; 1234567.891 is shown rounded to two places as 1.234.567,89, while
    // ValueRole must still give the three-decimal value.
    const QList<Row> expected = {
        {"ARRUELA", "1.234.567,89", "1.000 UN", 1234567.891},
        {"PARAFUSO", "1.234,50", "3 CX", 1234.5},
        {"PORCA", "0,10", "2,5 KG", 0.1},
        {"PREGO", "-12,00", "12,25 KG", -12},
    };
    ASSERT_EQ(m->rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(m->index(row, 0).data().toString(), expected[row].nome);
        EXPECT_EQ(m->index(row, 1).data().toString(), expected[row].preco);
        EXPECT_EQ(m->index(row, 2).data().toString(), expected[row].quantidade);
        EXPECT_DOUBLE_EQ(m->index(row, 1).data(ui::QueryModel::ValueRole).toDouble(), expected[row].raw);
    }
    EXPECT_EQ(m->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), kRight);
    // A column without align is left-aligned and vertically centred.
    EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QString("Preço"));
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QString("Quantidade"));
    EXPECT_EQ(grid.columnWidth(0), 220);
    EXPECT_EQ(grid.columnWidth(1), 90);
}

TEST_F(QueryModelTest, ReopeningWithAnotherFilterLineShowsTheNewRows)
{
    ui::QueryGrid grid;
    grid.setQuery(&list, productColumns());
    grid.resize(500, 300);
    grid.show();
    struct Case
    {
        QString filter;
        QStringList names;
        QStringList precos;
    };
    const QList<Case> cases = {
        {"where medida = 'KG'", {"PORCA", "PREGO"}, {"0,10", "-12,00"}},
        {"where preco > 1000", {"ARRUELA", "PARAFUSO"}, {"1.234.567,89", "1.234,50"}},
        {"where nome = 'NADA'", {}, {}},
        {"where codigo is not null",
         {"ARRUELA", "PARAFUSO", "PORCA", "PREGO"},
         {"1.234.567,89", "1.234,50", "0,10", "-12,00"}},
        {"where codigo = 'C3'", {"ARRUELA"}, {"1.234.567,89"}},
    };
    for (const Case& c : cases) {
        list.sql()[1] = c.filter;
        // Each reopening resets the model, so the columns are reread from the first row.
        list.open();
        QApplication::processEvents();
        EXPECT_EQ(columnTexts(grid.model(), 0), c.names) << c.filter.toStdString();
        EXPECT_EQ(columnTexts(grid.model(), 1), c.precos) << c.filter.toStdString();
        // The widths survive the reset that every opening makes.
        EXPECT_EQ(grid.columnWidth(0), 220);
    }
}

TEST_F(QueryModelTest, ClosingTheQueryEmptiesTheModelAndReopeningRefillsIt)
{
    ui::QueryModel model;
    model.setQuery(&list, productColumns());
    EXPECT_EQ(model.rowCount(), 0) << "not open yet";
    EXPECT_FALSE(model.canFetchMore({}));
    list.open();
    EXPECT_EQ(columnTexts(&model, 0).size(), 4);
    // Closing empties the model at once and leaves no row data to read.
    list.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isLive());
    EXPECT_FALSE(model.index(0, 0).data().isValid());
    list.open();
    EXPECT_EQ(columnTexts(&model, 0), QStringList({"ARRUELA", "PARAFUSO", "PORCA", "PREGO"}));

    // A query opened before it is given to the model is shown as it stands.
    ui::QueryModel late;
    late.setQuery(&list, productColumns());
    // The query was open when given to this model, so its rows are shown without another opening.
    EXPECT_EQ(columnTexts(&late, 1), QStringList({"1.234.567,89", "1.234,50", "0,10", "-12,00"}));
}

class LongListTest : public GridDb
{
protected:
    static constexpr int kRows = 2000;
    void seed() override { insertNumbered("produtos", "ITEM ", kRows); }

    // No where clause, so all 2000 seeded rows are in the query.
    fb::Query list{reading, "Qy_produtos", "select cod_produto, nome, preco from produtos order by nome"};
    const QList<ui::Column> columns{{.title = "Produto", .field = "NOME"},
                                    {.title = "Preço", .field = "PRECO", .format = "#,##0.00", .align = kRight}};
};

TEST_F(LongListTest, FirstPaintReadsOnlyWhatIsShownAndScrollingReadsTheRest)
{
    ui::QueryGrid grid;
    grid.resize(400, 300);
    grid.setQuery(&list, columns);
    grid.show();
    list.open();
    QApplication::processEvents();
    auto* m = grid.model();
    // How many rows of default height fit in the viewport, the least the first paint needs.
    const int visible = grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
    EXPECT_GE(m->rowCount(), visible) << "the rows that fit are there for the first paint";
    // Fewer than half of the 2000 rows may have been read by the time the grid first paints.
    EXPECT_LT(list.fetchedCount(), kRows / 2);
    EXPECT_FALSE(list.allFetched());

    // Each scroll to the bottom makes the view ask for more rows; the loop stops once all are
    // read, or after 100 tries so a model that never finishes fails the checks below instead of
    // hanging.
    for (int i = 0; i < 100 && m->canFetchMore({}); ++i) {
        grid.scrollToBottom();
        QApplication::processEvents();
    }
    EXPECT_EQ(m->rowCount(), kRows);
    EXPECT_TRUE(list.allFetched());
    EXPECT_EQ(m->index(kRows - 1, 0).data().toString(), QString("ITEM %1").arg(kRows - 1, 6, 10, QChar('0')));
}

TEST_F(LongListTest, RowsAlreadyReadByTheQueryAreShownInOneStep)
{
    ui::QueryModel model;
    model.setQuery(&list, columns);
    list.open();
    // At opening the model shows exactly the rows the query has read so far.
    EXPECT_EQ(model.rowCount(), list.fetchedCount());
    // recordCount makes the query read all 2000 rows, more than the model is showing.
    EXPECT_EQ(list.recordCount(), kRows); // what a list frame does for its total
    ASSERT_TRUE(model.canFetchMore({}));
    // One fetchMore takes in every row the query has already read, bringing the model to all 2000.
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.index(1234, 0).data().toString(), QString("ITEM 001234"));
}
