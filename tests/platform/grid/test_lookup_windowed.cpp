#include "support/GridDb.h"

#include "platform/grid/CellText.h"
#include "platform/grid/LookupBox.h"
#include "platform/grid/LookupModel.h"
#include "platform/grid/SearchText.h"

#include <QRandomGenerator>

// A long lookup list is read a window at a time by statements; every answer it gives must
// be the one the whole list, read in one pass in the same order, would give: on repeated
// names, names without a value, lower case and accents, whichever way the rows are reached.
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

    int saved = 0;
    Reference ref;
    fb::Query customers{reading, "Qy_clientes", "select cod_cliente, nome, cidade from clientes order by nome"};
};

TEST_F(WindowedLookupTest, RowsReadDownwardsOrByJumpsAreTheListsRows)
{
    ui::LookupModel* m = fresh();
    ASSERT_TRUE(m->windowed());
    ASSERT_EQ(m->size(), ref.keys.size());
    for (int row = 0; row < m->size(); ++row) { // each window goes on from the row above
        ASSERT_EQ(m->key(row), ref.keys[row]) << row;
        ASSERT_EQ(m->text(row), ref.texts[row]) << row;
    }
    m = fresh();
    for (int row = m->size() - 1; row >= 0; row -= 37) { // jumps, upwards
        ASSERT_EQ(m->key(row), ref.keys[row]) << row;
        ASSERT_EQ(m->value(row, "CIDADE").toString(), ref.cities[row]) << row;
    }
}

TEST_F(WindowedLookupTest, AKeysRowIsItsPlaceInTheList)
{
    for (int row = 0; row < ref.keys.size(); row += 13) {
        // Repeated names and empty ones included: the key decides among equals.
        ui::LookupModel* m = fresh();
        ASSERT_EQ(m->rowOfKey(ref.keys[row]), row) << ref.texts[row].toStdString();
        ASSERT_EQ(m->key(row), ref.keys[row]);
    }
    EXPECT_EQ(fresh()->rowOfKey(-999), -1);
}

TEST_F(WindowedLookupTest, TypedPrefixesFindTheRowTheWholeListWould)
{
    const QStringList typed{"a", "MARIA S", "maria sá", "jose", "JOSÉ L", "joão", "JOAO N", "e", "érica á",
                            "z", "ZE", "caca", "1", "1a s", "x", "ângela", "angela avila", "ana nunez"};
    const int n = int(ref.keys.size());
    for (const QString& t : typed) {
        for (const int from : {0, 1, 250, n / 2, n - 1}) {
            ui::LookupModel* m = fresh();
            EXPECT_EQ(m->findPrefix(t, from), ref.findPrefix(t, from)) << t.toStdString() << " from " << from;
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
    EXPECT_EQ(box.currentIndex(), row);
    EXPECT_EQ(box.displayText(), ref.texts[row]);
    EXPECT_EQ(box.value("CIDADE").toString(), ref.cities[row]);
    // Reopened, the list is counted anew and the box goes back to its key.
    customers.close();
    customers.open();
    EXPECT_EQ(box.key(), ref.keys[row]);
    EXPECT_EQ(box.currentIndex(), row);
}
