/*
 * Exercises ui::LookupBox, a combo box bound to a key column and a display column of an fb::Query,
 * against six seeded representantes rows. The fixture opens the shared query ordered by commission
 * and maps each name to the key the database generated, so tests compare keys without knowing
 * their values. Tests drive the box from code (setSource, setKey, value) or through real key
 * presses and clicks, which need the box in an activated window, and count keyChanged and chosen
 * with signal spies. Several tests close, reopen or refilter the shared query to check how the box
 * follows the rows it reads.
 */
#include "support/GridDb.h"
#include "support/Keys.h"

#include "platform/grid/LookupBox.h"
#include "platform/grid/LookupModel.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// One seeded row: the name the box displays and the commission that orders the query and that
// value("COMISSAO") must give back.
struct Rep
{
    QString nome;
    double comissao;
};

// Ordered by commission, highest first, so that the list's order is the query's and not
// an alphabetical one.
const QList<Rep> kReps = {
    {"CARLOS ALBERTO", 5.5}, {"ÁGUA VIVA REPRESENTAÇÕES", 4.25},
    {"BRUNO SOUZA", 3.5},    {"ÇAPUCAIA COMERCIAL", 3.0},
    {"BEATRIZ LIMA", 2.0},   {"DANIEL", 1.75},
};

} // namespace

class LookupBoxTest : public GridDb
{
protected:
    // Inserts every kReps entry through one prepared statement on the update transaction and
    // commits once at the end.
    void seed() override
    {
        fb::Query ins(update, "ins", "insert into representantes (nome, comissao) values (:nome, :comissao)");
        for (const Rep& r : kReps) {
            ins.setText("nome", r.nome);
            ins.setDouble("comissao", r.comissao);
            ins.execute();
        }
        update.commit();
    }

    // Opens the shared query before each test and walks all its rows to fill keyOf.
    void SetUp() override
    {
        GridDb::SetUp();
        reps.open();
        for (bool ok = reps.first(); ok; ok = reps.next())
            keyOf.insert(reps.asString("nome"), reps.asInt("cod_representante"));
        // A duplicated name would collapse two rows into one keyOf entry, so this check stops the
        // test before any key comparison could mislead.
        ASSERT_EQ(keyOf.size(), kReps.size());
    }

    // Puts the box in an active window, so that key presses reach it as they would a clerk's.
    [[nodiscard]] static bool showActive(QWidget& window, ui::LookupBox& box)
    {
        box.setParent(&window);
        // Callers assert on the result, so key events are never sent to a window that did not
        // become active.
        if (!testsupport::activate(&window))
            return false;
        // Focus is set after activation so the following key clicks reach the box itself.
        box.setFocus();
        return true;
    }

    // The second line of the statement is the order by clause; tests that refilter the query
    // replace that line, and the list's order then is no longer by commission.
    fb::Query reps{reading, "Qy_representantes",
                   "select cod_representante, nome, comissao from representantes\n"
                   "order by comissao desc"};
    // Name to generated key, rebuilt in each SetUp; value() of a name not in it gives 0.
    QHash<QString, int> keyOf;
};

TEST_F(LookupBoxTest, ShowsTheDisplayColumnInTheQuerysOrder)
{
    ui::LookupBox box;
    // Key column first, display column second; the query is already open, so the list is filled at
    // once.
    box.setSource(&reps, "cod_representante", "nome");
    ASSERT_EQ(box.count(), kReps.size());
    for (int i = 0; i < kReps.size(); ++i) {
        EXPECT_EQ(box.itemText(i), kReps[i].nome);
        // The model keeps each row's key beside its text, in the query's order.
        EXPECT_EQ(box.lookupModel()->key(i), keyOf.value(kReps[i].nome));
    }
    EXPECT_EQ(box.key(), -1) << "nothing is chosen until the program or the user chooses";
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(box.displayText().isEmpty());
    // The drop-down row count is passed straight to the combo box's visible-item limit.
    box.setDropDownRows(4);
    EXPECT_EQ(box.maxVisibleItems(), 4);
}

TEST_F(LookupBoxTest, SetKeyAndKeyRoundTrip)
{
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    QSignalSpy changed(&box, &ui::LookupBox::keyChanged);
    QSignalSpy chosen(&box, &ui::LookupBox::chosen);
    int expectedSignals = 0;
    // Each kReps entry has a different key from the one before, so every setKey in this loop is a
    // change and emits exactly one keyChanged carrying the new key.
    for (const Rep& r : kReps) {
        const int key = keyOf.value(r.nome);
        box.setKey(key);
        EXPECT_EQ(box.key(), key);
        EXPECT_EQ(box.displayText(), r.nome);
        EXPECT_EQ(box.currentText(), r.nome);
        ASSERT_EQ(changed.count(), ++expectedSignals);
        EXPECT_EQ(changed.last().at(0).toInt(), key);
    }
    box.setKey(box.key());
    EXPECT_EQ(changed.count(), expectedSignals) << "the same key again is no change";

    struct Case
    {
        const char* what;
        int key;
    };
    // Clearing and an unknown key must behave alike: nothing chosen, empty text, no field values,
    // and one keyChanged with -1.
    for (const Case c : {Case{"none", -1}, Case{"a key not in the list", 987654}}) {
        // Choosing a real row first makes the following setKey a change, so it must emit.
        box.setKey(keyOf.value("DANIEL"));
        const int before = changed.count();
        box.setKey(c.key);
        EXPECT_EQ(box.key(), -1) << c.what;
        EXPECT_EQ(box.currentIndex(), -1) << c.what;
        EXPECT_TRUE(box.currentText().isEmpty()) << c.what;
        EXPECT_TRUE(box.displayText().isEmpty()) << c.what;
        // With nothing chosen there is no row to read a field from.
        EXPECT_FALSE(box.value("COMISSAO").isValid()) << c.what;
        ASSERT_EQ(changed.count(), before + 1) << c.what;
        EXPECT_EQ(changed.last().at(0).toInt(), -1) << c.what;
    }
    EXPECT_EQ(chosen.count(), 0) << "the program's choices are not the user's";
}

TEST_F(LookupBoxTest, ValueReadsAFieldOfTheChosenRow)
{
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    for (const Rep& r : kReps) {
        box.setKey(keyOf.value(r.nome));
        // The field is found whether its name is given in upper or lower case, as the next line
        // shows with "nome".
        EXPECT_DOUBLE_EQ(box.value("COMISSAO").toDouble(), r.comissao) << r.nome.toStdString();
        EXPECT_EQ(box.value("nome").toString(), r.nome);
        // An unknown field gives an invalid QVariant rather than failing.
        EXPECT_FALSE(box.value("NO_SUCH_FIELD").isValid());
    }
}

TEST_F(LookupBoxTest, DeleteAndBackspaceLeaveNothingChosen)
{
    QWidget window;
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    ASSERT_TRUE(showActive(window, box));
    QSignalSpy changed(&box, &ui::LookupBox::keyChanged);
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        box.setKey(keyOf.value("BRUNO SOUZA"));
        // Only the signal caused by the key press is counted, not the one from setKey.
        changed.clear();
        QTest::keyClick(&box, key);
        EXPECT_EQ(box.key(), -1);
        EXPECT_EQ(box.currentIndex(), -1);
        EXPECT_TRUE(box.currentText().isEmpty());
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), -1);
    }
}

TEST_F(LookupBoxTest, TypingTheFirstLettersChoosesTheMatchingEntry)
{
    struct Case
    {
        QString typed;
        QString expected;
    };
    const QList<Case> cases = {
        {"br", "BRUNO SOUZA"},
        {"b", "BRUNO SOUZA"}, // first B in the list's order
        {"be", "BEATRIZ LIMA"},
        {"agua", "ÁGUA VIVA REPRESENTAÇÕES"}, // accents do not matter
        {"Águ", "ÁGUA VIVA REPRESENTAÇÕES"},
        {"çap", "ÇAPUCAIA COMERCIAL"},
        {"cap", "ÇAPUCAIA COMERCIAL"},
        {"ça", "CARLOS ALBERTO"}, // ç and c are the same letter to the search
        {"CARL", "CARLOS ALBERTO"},
        {"dx", "DANIEL"},       // a letter that matches nothing is ignored
        {"bb", "BEATRIZ LIMA"}, // the same letter again steps to the next B
        {"bbb", "BRUNO SOUZA"}, // ...and round to the first
        {"carlos alberto", "CARLOS ALBERTO"},
    };
    // A new window and box for each case, so every typed string starts its own search from nothing
    // chosen.
    for (const Case& c : cases) {
        QWidget window;
        ui::LookupBox box;
        box.setSource(&reps, "cod_representante", "nome");
        ASSERT_TRUE(showActive(window, box));
        QSignalSpy changed(&box, &ui::LookupBox::keyChanged);
        QSignalSpy chosen(&box, &ui::LookupBox::chosen);
        testsupport::type(&box, c.typed);
        EXPECT_EQ(box.displayText(), c.expected) << c.typed.toStdString();
        EXPECT_EQ(box.key(), keyOf.value(c.expected)) << c.typed.toStdString();
        ASSERT_FALSE(changed.isEmpty()) << c.typed.toStdString();
        EXPECT_EQ(changed.last().at(0).toInt(), keyOf.value(c.expected));
        // Each typed letter chooses at most once; a letter that matches nothing, as "x" in "dx",
        // chooses nothing, so the count lies between one and the string's length.
        EXPECT_GE(chosen.count(), 1) << c.typed.toStdString();
        EXPECT_LE(chosen.count(), c.typed.size());
    }
}

TEST_F(LookupBoxTest, APauseStartsANewSearch)
{
    QWidget window;
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    ASSERT_TRUE(showActive(window, box));
    testsupport::type(&box, "b");
    EXPECT_EQ(box.displayText(), QString("BRUNO SOUZA"));
    // Waiting longer than the application's keyboard input interval ends the search, so the next
    // letter starts a new prefix.
    QTest::qWait(QApplication::keyboardInputInterval() + 150);
    testsupport::type(&box, "d");
    EXPECT_EQ(box.displayText(), QString("DANIEL")) << "not a search for \"bd\"";
    // Typed within the interval, "a" extends the search to "da", which the same entry still
    // matches.
    testsupport::type(&box, "a");
    EXPECT_EQ(box.displayText(), QString("DANIEL"));
    // Backspace empties the box rather than the typed letters.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.key(), -1);
    // After Backspace emptied the box, "c" is searched on its own.
    testsupport::type(&box, "c");
    EXPECT_EQ(box.displayText(), QString("CARLOS ALBERTO"));
}

TEST_F(LookupBoxTest, AFormSlowToFollowTheChoiceDoesNotCutTheTyping)
{
    QWidget window;
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    ASSERT_TRUE(showActive(window, box));
    // A list filtered anew at each letter chosen may take longer than the typing pause.
    QObject::connect(&box, &ui::LookupBox::chosen,
                     [] { QTest::qSleep(QApplication::keyboardInputInterval() + 100); });
    testsupport::type(&box, "carl");
    EXPECT_EQ(box.displayText(), QString("CARLOS ALBERTO")) << "not a search for the last letter alone";
}

TEST_F(LookupBoxTest, CapitalsTypedWithShiftAreOnePrefix)
{
    QWidget window;
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    ASSERT_TRUE(showActive(window, box));
    // Each capital is typed as Shift down, letter with the Shift modifier, Shift up; the extra
    // Shift events must not break the prefix.
    for (const char c : QByteArray("CARL")) {
        QTest::keyPress(&box, Qt::Key_Shift);
        // Uppercase ASCII letters have the same values as the matching Qt::Key codes.
        QTest::keyClick(&box, Qt::Key(c), Qt::ShiftModifier);
        QTest::keyRelease(&box, Qt::Key_Shift);
    }
    EXPECT_EQ(box.displayText(), QString("CARLOS ALBERTO"));
}

TEST_F(LookupBoxTest, ChoosingWithTheArrowsOrTheListCopiesTheChosenRow)
{
    QWidget window;
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    ASSERT_TRUE(showActive(window, box));
    // What a document form does with the representative's commission.
    double copied = -1;
    // Passing the box as context ends the connection when the box is destroyed.
    QObject::connect(&box, &ui::LookupBox::chosen, &box, [&] { copied = box.value("COMISSAO").toDouble(); });

    // With nothing chosen, Down chooses the first row of the list.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.displayText(), kReps[0].nome);
    EXPECT_DOUBLE_EQ(copied, kReps[0].comissao);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.key(), keyOf.value(kReps[1].nome));
    EXPECT_DOUBLE_EQ(copied, kReps[1].comissao);

    box.resize(90, box.height()); // narrower than most names
    box.showPopup();
    QAbstractItemView* list = box.view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance("ÁGUA VIVA REPRESENTAÇÕES"))
        << "the list opens wide enough to read the longest name";
    // Row 4 is kReps[4], the fifth entry in commission order.
    const QRect cell = list->visualRect(box.model()->index(4, 0));
    // Entries may be laid out wider than the drop-down; click where the clerk would see it.
    const QPoint at(qMin(cell.center().x(), list->viewport()->width() / 2), cell.center().y());
    // Confirms the click point falls on the intended row before clicking, so a layout change fails
    // here rather than at the key check.
    ASSERT_EQ(list->indexAt(at).row(), 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(list->isVisible()) << "picking closes the list";
    EXPECT_EQ(box.key(), keyOf.value(kReps[4].nome));
    EXPECT_DOUBLE_EQ(copied, kReps[4].comissao);

    // Typing "d" chooses the last entry and copies its commission like any other choice.
    testsupport::type(&box, "d");
    EXPECT_EQ(box.displayText(), kReps[5].nome);
    EXPECT_DOUBLE_EQ(copied, kReps[5].comissao);
}

TEST_F(LookupBoxTest, AKeySetBeforeTheListOpensIsChosenWhenItOpens)
{
    // With the query closed the box has no rows, so the key set next cannot be shown yet.
    reps.close();
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    QSignalSpy changed(&box, &ui::LookupBox::keyChanged);
    box.setKey(keyOf.value("DANIEL"));
    // The key is kept aside rather than reported, and no keyChanged is emitted yet.
    EXPECT_EQ(box.key(), -1);
    reps.open();
    EXPECT_EQ(box.key(), keyOf.value("DANIEL"));
    EXPECT_EQ(box.displayText(), QString("DANIEL"));
    // The single keyChanged comes when the reopened query gives the box its rows.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), keyOf.value("DANIEL"));
}

// The same fixture under another suite name, for the tests that change the table's rows.
class LookupReopenTest : public LookupBoxTest
{
};

TEST_F(LookupReopenTest, TheChosenKeySurvivesAReopenWhileItsRowExists)
{
    ui::LookupBox box;
    box.setSource(&reps, "cod_representante", "nome");
    const int bruno = keyOf.value("BRUNO SOUZA");
    box.setKey(bruno);
    QSignalSpy changed(&box, &ui::LookupBox::keyChanged);

    // A new row ahead of the chosen one moves it down the list.
    exec("insert into representantes (nome, comissao) values ('ZULEICA', 9.5)");
    // Reopening reads the new row, which has the highest commission and so comes first.
    reps.open();
    ASSERT_EQ(box.count(), kReps.size() + 1);
    EXPECT_EQ(box.itemText(0), QString("ZULEICA"));
    EXPECT_EQ(box.key(), bruno);
    EXPECT_EQ(box.displayText(), QString("BRUNO SOUZA"));
    EXPECT_DOUBLE_EQ(box.value("COMISSAO").toDouble(), 3.5) << "the value follows the row to its new place";
    // The key did not change, only its row's place, so nothing is emitted.
    EXPECT_EQ(changed.count(), 0);

    struct Case
    {
        const char* what;
        QString chosen;
        QString filter;
        QString statement;
    };
    // The first case removes the chosen row from the list by a filter, the second by deleting it
    // from the table; an empty statement runs nothing.
    const QList<Case> cases = {
        {"filtered out", "BRUNO SOUZA", "where comissao < 3", {}},
        {"deleted", "CARLOS ALBERTO", "where 1 = 1", "delete from representantes where nome = 'CARLOS ALBERTO'"},
    };
    for (const Case& c : cases) {
        // Clearing the second line drops the order by, so the query reopens all rows without a
        // filter.
        reps.sql()[1] = "";
        reps.open();
        const int chosenKey = keyOf.value(c.chosen);
        box.setKey(chosenKey);
        ASSERT_EQ(box.displayText(), c.chosen) << c.what;
        // Only the signal from the reopen below is counted.
        changed.clear();
        if (!c.statement.isEmpty())
            exec(c.statement);
        // The filter takes the place of the order by line; "where 1 = 1" keeps every remaining
        // row, so only the delete removes the chosen one.
        reps.sql()[1] = c.filter;
        reps.open();
        EXPECT_EQ(box.key(), -1) << c.what;
        EXPECT_TRUE(box.displayText().isEmpty()) << c.what;
        // The model no longer has a row for the old key.
        EXPECT_EQ(box.lookupModel()->rowOfKey(chosenKey), -1) << c.what;
        ASSERT_EQ(changed.count(), 1) << c.what;
        EXPECT_EQ(changed.at(0).at(0).toInt(), -1) << c.what;
    }
    // Back to all rows, with no filter and no order by.
    reps.sql()[1] = "";
    reps.open();
    EXPECT_EQ(box.count(), kReps.size()) << "ZULEICA in, CARLOS ALBERTO out";
}

// Boxes over one query share its list: it is read once per opening, and each box goes
// back to its own key; another pair of columns is a list of its own.
TEST_F(LookupBoxTest, BoxesOverOneQueryShareItsList)
{
    // The suite's other tests expect its rows as seeded.
    const auto restaura = qScopeGuard([this] {
        // Removes the row added below and puts back the deleted one, matched by name, whether or
        // not the test reached those steps.
        exec("delete from representantes where nome = 'ZÉ NOVO'");
        exec("update or insert into representantes (nome, comissao) values ('DANIEL', 1.75) matching (nome)");
    });
    ui::LookupBox a, b, c;
    a.setSource(&reps, "cod_representante", "nome");
    // Column names match regardless of case, so this box gets the same model as the first.
    b.setSource(&reps, "COD_REPRESENTANTE", "NOME");
    // A different display column over the same query gives a list of its own.
    c.setSource(&reps, "cod_representante", "comissao");
    EXPECT_EQ(a.lookupModel(), b.lookupModel());
    EXPECT_NE(a.lookupModel(), c.lookupModel());
    a.setKey(keyOf.value("DANIEL"));
    b.setKey(keyOf.value("BRUNO SOUZA"));
    // Each modelReset of the shared model counts one reading of the list.
    QSignalSpy leituras(a.lookupModel(), &QAbstractItemModel::modelReset);
    QSignalSpy mudancas(&a, &ui::LookupBox::keyChanged);

    fb::Query ins(update, "ins", "insert into representantes (nome, comissao) values ('ZÉ NOVO', 9)");
    ins.execute();
    update.commit();
    reps.close();
    // Closing and reopening together must produce a single read of the shared list, not one per
    // box.
    reps.open();
    EXPECT_EQ(leituras.count(), 1);
    EXPECT_EQ(a.itemText(0), "ZÉ NOVO");
    EXPECT_EQ(a.displayText(), "DANIEL");
    EXPECT_EQ(b.displayText(), "BRUNO SOUZA");
    // value() reads a field the box does not display, from the reopened query's row for the key.
    EXPECT_EQ(a.value("comissao").toDouble(), 1.75) << "the row under the key, in the reopened query";
    EXPECT_TRUE(mudancas.isEmpty()) << "the key did not change";

    // Gone from the list: nothing chosen, and the box says so.
    fb::Query del(update, "del", "delete from representantes where nome = 'DANIEL'");
    del.execute();
    update.commit();
    reps.close();
    reps.open();
    // The deleted row's key is cleared in the box that chose it, with one keyChanged, while the
    // other box keeps its own row.
    EXPECT_EQ(a.key(), -1);
    EXPECT_EQ(mudancas.count(), 1);
    EXPECT_EQ(b.displayText(), "BRUNO SOUZA");
}

// A box bound on demand reads nothing until it is used: focusing it, dropping it down,
// typing into it or giving it a key reads the list, once, and from then on it is any box.
TEST_F(LookupBoxTest, ABoxOnDemandReadsTheListWhenFirstUsed)
{
    // A way of using the box and the display text that use should leave chosen; empty when the use
    // chooses nothing.
    struct Caso
    {
        const char* uso;
        std::function<void(ui::LookupBox&, QWidget&)> usa;
        QString escolhido;
    };
    const QList<Caso> casos{
        {"focus", [](ui::LookupBox& b, QWidget&) { b.setFocus(); }, ""},
        {"drop-down",
         [](ui::LookupBox& b, QWidget&) {
             b.showPopup();
             b.hidePopup();
         },
         ""},
        {"typing", [](ui::LookupBox& b, QWidget&) { QTest::keyClicks(&b, "BR"); }, "BRUNO SOUZA"},
        {"a key", [this](ui::LookupBox& b, QWidget&) { b.setKey(keyOf.value("DANIEL")); }, "DANIEL"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uso);
        // A query of its own: the list read for one box is kept with its query.
        fb::Query lista{reading, "Qy_sob_demanda", "select cod_representante, nome from representantes order by nome"};
        lista.open();
        // fetchedCount counts the rows the query has read, so a list read for the box shows as a
        // rise.
        const auto lidas = [&] { return lista.fetchedCount(); };
        const int depoisDeAbrir = lidas();
        QWidget janela;
        // The line edit gives focus somewhere else, so focusing the box in the first case is a
        // real focus change.
        auto* outra = new QLineEdit(&janela);
        auto* box = new ui::LookupBox(&janela);
        // The layout is installed on the window by giving it as parent.
        new QVBoxLayout(&janela);
        janela.layout()->addWidget(outra);
        janela.layout()->addWidget(box);
        box->setSourceOnDemand(&lista, "cod_representante", "nome");
        ASSERT_TRUE(testsupport::activate(&janela));
        // Focus is moved to the line edit before the checks, so the box starts unused.
        outra->setFocus();
        EXPECT_EQ(lidas(), depoisDeAbrir) << "nothing read before use";
        EXPECT_EQ(box->count(), 0);
        EXPECT_EQ(box->key(), -1);
        // setKey with -1 asks for no row, so it must not read the list.
        box->setKey(-1); // nothing chosen is no use
        EXPECT_EQ(lidas(), depoisDeAbrir);
        // Any of the four uses reads the whole list, six rows, and leaves the box with the
        // expected choice.
        c.usa(*box, janela);
        EXPECT_EQ(box->count(), kReps.size());
        EXPECT_EQ(box->displayText(), c.escolhido);
        EXPECT_EQ(box->key(), c.escolhido.isEmpty() ? -1 : keyOf.value(c.escolhido));
    }
}
