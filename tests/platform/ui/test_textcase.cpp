/*
 * Checks the TextCase helpers on plain Qt widgets. setCharCase and setUpper impose a letter case
 * on typed, inserted and set text, and can also cap the length. setDigitsOnly lets only digits and
 * dots in. applyCase and nonLatin1 work on strings alone and follow the ISO8859_1 character set.
 * refuseNonLatin1 keeps characters outside that set from arriving as key presses or as text
 * committed by an input method.
 */
#include "platform/ui/TextCase.h"

#include "core/QStringPrinter.h"
#include "support/Keys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::activate;
using testsupport::press;
using testsupport::type;

namespace {

class TextCaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("EdNome"));
        layout->addWidget(edit);
        ASSERT_TRUE(activate(&form));
        // Typed keys go to the widget that has focus.
        edit->setFocus();
    }

    QWidget form;
    QLineEdit* edit = nullptr;
};

TEST_F(TextCaseTest, TypedLettersTakeTheCaseIncludingAccents)
{
    struct Case
    {
        ui::CharCase charCase;
        const char* typed;
        const char* expected;
    };
    // Upper and Lower convert accented letters too, while Normal keeps what is typed. charCase
    // must report back the rule that was set.
    const Case cases[] = {
        {ui::CharCase::Upper, "ação é já, 12 ü", "AÇÃO É JÁ, 12 Ü"},
        {ui::CharCase::Lower, "JOÃO DA CONCEIÇÃO", "joão da conceição"},
        {ui::CharCase::Normal, "Ação", "Ação"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::setCharCase(edit, c.charCase);
        edit->clear();
        type(nullptr, QString::fromUtf8(c.typed));
        // The widget is found by its object name, which proves the rule changed the field in
        // place.
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("EdNome"))->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(ui::charCase(edit), c.charCase);
    }
}

TEST_F(TextCaseTest, CursorStaysWhereTheUserTypes)
{
    ui::setUpper(edit);
    // "joo" shows as "JOO". With the cursor at 2, the typed "ã" becomes "Ã", giving "JOÃO" with
    // the cursor after it at 3. The next "z" lands there too, so converting the text does not
    // throw the cursor to the end.
    type(nullptr, QStringLiteral("joo"));
    edit->setCursorPosition(2);
    type(nullptr, QStringLiteral("ã"));
    EXPECT_EQ(edit->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(edit->cursorPosition(), 3);
    type(nullptr, QStringLiteral("z"));
    EXPECT_EQ(edit->text(), QStringLiteral("JOÃZO"));
}

TEST_F(TextCaseTest, TextSetOrPastedIsCorrectedAndLengthLimited)
{
    edit->setText(QStringLiteral("já existia"));
    // Setting the rule on a field that already holds text converts that text.
    ui::setUpper(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("JÁ EXISTIA")) << "turning the rule on converts the text";
    ui::setUpper(edit, 8);
    EXPECT_EQ(edit->maxLength(), 8);

    edit->clear();
    // insert() takes the path a paste takes, and the text is converted there too.
    edit->insert(QStringLiteral("coração")); // as a paste does
    EXPECT_EQ(edit->text(), QStringLiteral("CORAÇÃO"));
    // "CORAÇÃO" is 7 characters, so under the length of 8 only "x" fits.
    type(nullptr, QStringLiteral("xyz"));
    EXPECT_EQ(edit->text(), QStringLiteral("CORAÇÃOX")) << "max length 8";

    // "ß" stays as it is rather than growing into two letters, so the six-character length is
    // kept.
    edit->setText(QStringLiteral("straße"));
    EXPECT_EQ(edit->text(), QStringLiteral("STRAßE")) << "one character for one, length kept";
}

// Number fields of the documents: the keys that make a number get in, others are refused.
TEST_F(TextCaseTest, DigitsOnlyTakesDigitsAndDotsUpToItsLength)
{
    ui::setDigitsOnly(edit, 6);
    EXPECT_EQ(edit->maxLength(), 6);
    // Only digits and dots are taken, in order, "1 2 . 3 4 5 6"; the length of 6 drops the last
    // "6", leaving "12.345".
    type(nullptr, QStringLiteral("1a2.-3 ,4x56"));
    EXPECT_EQ(edit->text(), QStringLiteral("12.345")) << "letters, signs, spaces and commas refused; six at most";
    // Two backspaces remove "5" and then "4".
    press(nullptr, Qt::Key_Backspace);
    press(nullptr, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("12.3"));
    edit->clear();
    // An insert that holds a letter is refused whole rather than filtered, so the field stays
    // empty.
    edit->insert(QStringLiteral("12b")); // a paste holding a letter is refused whole
    EXPECT_EQ(edit->text(), QString());
}

// ISO8859_1, the database's character set, has "µ" and "ÿ" but not their capitals
// ("Μ", "Ÿ"): such a letter stays as typed, so that a name in capitals can still be stored.
TEST(TextCase, LetterWhoseCaseIsNotInLatin1StaysAsTyped)
{
    struct Case
    {
        ui::CharCase charCase;
        const char* text;
        const char* expected;
    };
    // Under Upper, "µ" and "ÿ" stay because their capitals are not in Latin-1, while "ý", "þ" and
    // "ö" do change. Under Lower, "µ" stays and the Latin-1 capitals become small letters.
    const Case cases[] = {
        {ui::CharCase::Upper, "5 µm de aço", "5 µM DE AÇO"},
        {ui::CharCase::Upper, "ÿ ý þ ö", "ÿ Ý Þ Ö"},
        {ui::CharCase::Lower, "ÀÉ µ Ý", "àé µ ý"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ui::applyCase(QString::fromUtf8(c.text), c.charCase), QString::fromUtf8(c.expected));
    }
}

TEST(TextCase, NonLatin1NamesTheFirstCharacterTheDatabaseCannotHold)
{
    // When every character is in Latin-1, the result is empty. Otherwise the first character
    // outside it is returned. An emoji is returned as both of its UTF-16 halves, ahead of the "€"
    // that follows it.
    EXPECT_EQ(ui::nonLatin1(QString::fromUtf8("AÇÃO µÿ ¼ ©")), QString());
    EXPECT_EQ(ui::nonLatin1(QString::fromUtf8("R$ 5 ou 1 € — já")), QString::fromUtf8("€"));
    EXPECT_EQ(ui::nonLatin1(QString::fromUtf8("ok \U0001F600 e €")), QString::fromUtf8("\U0001F600"))
        << "an emoji is one character, both halves";
}

// Typed text the database could not hold never reaches the field: the fields with a
// case rule refuse it, and so does any field given the rule on its own (a memo).
TEST_F(TextCaseTest, CharactersTheDatabaseCannotHoldAreRefusedWhereTyped)
{
    // The memo is given no case rule; only refuseNonLatin1 is applied to it.
    auto* memo = new QPlainTextEdit(&form);
    form.layout()->addWidget(memo);
    memo->show();
    ui::refuseNonLatin1(memo);

    ui::setUpper(edit);
    edit->setFocus();
    // "€" is refused, and so is the emoji sent with Key_unknown. "µ" and "ÿ" pass unchanged under
    // Upper, and "ç" becomes "Ç".
    type(nullptr, QString::fromUtf8("µ€ÿ"));
    press(nullptr, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\U0001F600"));
    type(nullptr, QString::fromUtf8("ç"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("µÿÇ"));

    memo->setFocus();
    type(nullptr, QString::fromUtf8("a€b"));
    press(nullptr, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab"));

    // Text composed by an input method arrives whole: refused whole.
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo)}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->setFocus();
        // Both widgets are joined into one string, so a change to either one is caught whichever
        // of them has focus.
        const QString before = edit->text() + memo->toPlainText();
        // The emoji commit must change nothing. The "é" commit must add exactly one character; in
        // the Upper field it stays one character, as "É".
        QInputMethodEvent emoji;
        emoji.setCommitString(QString::fromUtf8("\U0001F600"));
        QApplication::sendEvent(w, &emoji);
        EXPECT_EQ(edit->text() + memo->toPlainText(), before);
        QInputMethodEvent accent;
        accent.setCommitString(QString::fromUtf8("é"));
        QApplication::sendEvent(w, &accent);
        EXPECT_EQ((edit->text() + memo->toPlainText()).size(), before.size() + 1);
    }
}

} // namespace
