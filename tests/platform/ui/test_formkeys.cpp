/*
 * Tests the keys a form gets from installFormKeys. Enter and keypad Enter move to the next field,
 * break the line in a memo and click a focused button; Escape closes the form; Delete or Backspace
 * can clear a non-editable combo's choice. A fixture helper builds a form with a line edit, a
 * combo preset to SP, a number edit, a memo and a button, installs the keys with the given options
 * and activates the form. Other cases check that an open combo list keeps Enter and Escape, and
 * that opted-out widgets and windows without the keys handle their keys themselves.
 */
#include "platform/ui/FormKeys.h"
#include "platform/ui/NumberEdit.h"

#include "core/QStringPrinter.h"
#include "support/Keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::activate;
using testsupport::press;
using testsupport::type;

namespace {

// A registry form as the program builds them: fields in tab order, a memo, a button.
class FormKeysTest : public ::testing::Test
{
protected:
    // Default options are what the first cases rely on: Escape closes the form and Delete does not
    // clear a combo.
    void build(QWidget& form, ui::FormKeyOptions opts = {})
    {
        auto* layout = new QVBoxLayout(&form);
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
        };
        add(new QLineEdit(&form), "EdNome");
        auto* uf = new QComboBox(&form);
        uf->addItems({QStringLiteral("MG"), QStringLiteral("RJ"), QStringLiteral("SP")});
        // Index 2 is SP, so Up in the open list lands on RJ, and a cleared choice reads -1.
        uf->setCurrentIndex(2);
        add(uf, "CbUf");
        add(new ui::NumberEdit(&form), "EdLimite");
        add(new QPlainTextEdit(&form), "MmObs");
        add(new QPushButton(QStringLiteral("&Gravar"), &form), "BtGravar");
        ui::installFormKeys(&form, opts);
        ASSERT_TRUE(activate(&form));
    }

    template <typename T>
    T* field(QWidget& form, const char* name)
    {
        // EXPECT, not ASSERT, because ASSERT needs a function returning void; a missing widget is
        // reported by name and null is returned.
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static QString focused()
    {
        QWidget* w = QApplication::focusWidget();
        // A readable placeholder, so a failed comparison still shows that no widget had the focus.
        return w ? w->objectName() : QStringLiteral("(none)");
    }
};

TEST_F(FormKeysTest, EnterWalksTheFieldsAndPressesTheButton)
{
    QDialog form;
    build(form);
    auto* save = field<QPushButton>(form, "BtGravar");
    QSignalSpy clicks(save, &QPushButton::clicked);
    field<QLineEdit>(form, "EdNome")->setFocus();

    type(nullptr, QStringLiteral("Maria"));
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("CbUf"));
    press(nullptr, Qt::Key_Enter, Qt::KeypadModifier); // the keypad's Enter too
    EXPECT_EQ(focused(), QStringLiteral("EdLimite"));

    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(focused(), QStringLiteral("MmObs"));
    type(nullptr, QStringLiteral("linha 1"));
    press(nullptr, Qt::Key_Return);
    type(nullptr, QStringLiteral("linha 2"));
    EXPECT_EQ(focused(), QStringLiteral("MmObs")) << "Enter in a memo breaks the line";
    EXPECT_EQ(field<QPlainTextEdit>(form, "MmObs")->toPlainText(), QStringLiteral("linha 1\nlinha 2"));

    // Enter on the focused button clicks it once. The dialog stays open and the name keeps its
    // text, so Enter did not accept or reset the form.
    save->setFocus(Qt::TabFocusReason);
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(form.isVisible()) << "Enter on a button is not the dialog's default action";
    EXPECT_EQ(field<QLineEdit>(form, "EdNome")->text(), QStringLiteral("Maria"));
}

TEST_F(FormKeysTest, EscapeClosesTheForm)
{
    QDialog dialog;
    build(dialog);
    field<QLineEdit>(dialog, "EdNome")->setFocus();
    press(nullptr, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // Closing through Escape on a QDialog counts as a rejection.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    QWidget window;
    build(window);
    field<ui::NumberEdit>(window, "EdLimite")->setFocus();
    press(nullptr, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    QWidget kept; // a QDialog would still close itself on Escape
    // With escapeCloses off, Escape leaves a plain widget open.
    build(kept, {.escapeCloses = false});
    field<QLineEdit>(kept, "EdNome")->setFocus();
    press(nullptr, Qt::Key_Escape);
    EXPECT_TRUE(kept.isVisible());
}

TEST_F(FormKeysTest, OpenComboListKeepsEnterAndEscape)
{
    QDialog form;
    build(form);
    auto* uf = field<QComboBox>(form, "CbUf");
    uf->setFocus();

    uf->showPopup();
    ASSERT_TRUE(uf->view()->isVisible());
    // From SP, Up highlights RJ in the list; Return must take it and close only the list.
    press(nullptr, Qt::Key_Up);
    press(nullptr, Qt::Key_Return);
    EXPECT_FALSE(uf->view()->isVisible());
    EXPECT_EQ(uf->currentText(), QStringLiteral("RJ")) << "Enter takes the highlighted entry";
    EXPECT_EQ(focused(), QStringLiteral("CbUf")) << "and stays on the combo";

    uf->showPopup();
    press(nullptr, Qt::Key_Up);
    press(nullptr, Qt::Key_Escape);
    EXPECT_FALSE(uf->view()->isVisible());
    EXPECT_EQ(uf->currentText(), QStringLiteral("RJ"));
    EXPECT_TRUE(form.isVisible()) << "Escape closed only the list";

    // The same Escape now reaches the form because no list is open.
    press(nullptr, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible()) << "list closed: Escape closes the form";
}

TEST_F(FormKeysTest, DeleteOnAComboClearsTheChoiceWhenAsked)
{
    struct Case
    {
        bool clears;
        bool editable;
        Qt::Key key;
        int index;
    };
    // Without deleteClearsLookups, Delete keeps index 2. On an editable combo with the cursor
    // after SP, Backspace deletes the P, leaving the text S and the index at 2.
    const Case cases[] = {
        {true, false, Qt::Key_Delete, -1},
        {true, false, Qt::Key_Backspace, -1},
        {false, false, Qt::Key_Delete, 2},
        {true, true, Qt::Key_Backspace, 2}, // editing the typed text: a normal Backspace
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clears " << c.clears << " editable " << c.editable);
        QDialog form;
        build(form, {.deleteClearsLookups = c.clears});
        auto* uf = field<QComboBox>(form, "CbUf");
        uf->setEditable(c.editable);
        uf->setCurrentIndex(2);
        uf->setFocus();
        if (c.editable)
            uf->lineEdit()->setCursorPosition(2);
        press(nullptr, c.key);
        EXPECT_EQ(uf->currentIndex(), c.index);
        EXPECT_EQ(focused(), QStringLiteral("CbUf"));
        if (c.editable) {
            EXPECT_EQ(uf->currentText(), QStringLiteral("S"));
        }
    }
}

TEST_F(FormKeysTest, OnlyTheFormsOwnWidgetsFollowTheRules)
{
    QWidget form; // a QDialog would still close itself on Escape
    build(form);
    auto* name = field<QLineEdit>(form, "EdNome");
    // With setOwnsFormKeys on the name field, Enter and Escape pressed there neither move the
    // focus nor close the form.
    ui::setOwnsFormKeys(name);
    name->setFocus();
    press(nullptr, Qt::Key_Return);
    press(nullptr, Qt::Key_Escape);
    EXPECT_EQ(focused(), QStringLiteral("EdNome"));
    EXPECT_TRUE(form.isVisible());

    // A second window without the rules: its keys are its own.
    QWidget other;
    // This window never gets installFormKeys, so Enter and Escape pressed in its field leave the
    // focus where it is and both windows open.
    auto* layout = new QVBoxLayout(&other);
    auto* first = new QLineEdit(&other);
    first->setObjectName(QStringLiteral("EdOutro"));
    layout->addWidget(first);
    layout->addWidget(new QLineEdit(&other));
    ASSERT_TRUE(activate(&other));
    first->setFocus();
    press(nullptr, Qt::Key_Return);
    press(nullptr, Qt::Key_Escape);
    EXPECT_EQ(focused(), QStringLiteral("EdOutro"));
    EXPECT_TRUE(other.isVisible());
    EXPECT_TRUE(form.isVisible());
}

} // namespace
