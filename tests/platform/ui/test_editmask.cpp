/*
 * Tests how a mask in the program's own notation is parsed into a Qt input mask, the first
 * editable position, the blank character and a list of positions marking literals. The table shows
 * the mapping: 9 becomes Qt's 0 and 0 becomes 9, c and C become x and X, l, L, a and A become a,
 * A, n and N, and <> becomes !. A leading ! and a middle ;1; are dropped, and the blank after the
 * last semicolon is kept, a space when none is given. Letters that Qt reads as mask characters,
 * such as N and x, are escaped when they stand as literals.
 */
#include "platform/ui/EditMask.h"

#include "../../core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase
{
    const char* mask;
    const char* qtMask;
    qsizetype firstEditable;
};

TEST(EditMask, TranslatesToQtInputMask)
{
    // firstEditable counts places in the edited text, where escapes take none: in \9\;0 the
    // escaped 9 and ; are places 0 and 1, so the 0 is place 2; an empty mask gives -1.
    const MaskCase cases[] = {
        {"99999-999", "00000-000; ", 0},
        {"(99) 9999-9999", "(00) 0000-0000; ", 1},
        {"(99)9999-9999", "(00)0000-0000; ", 1},
        {"ccc-9999", "xxx-0000; ", 0},
        {"!99/99/9999;1; ", "00/00/0000; ", 0},
        {"99/99/9999 99:99", "00/00/0000 00:00; ", 0},
        {"!99/9999;1; ", "00/0000; ", 0},
        {"99.999.999/9999-99", "00.000.000/0000-00; ", 0},
        // Required positions, letters, case, escapes, other blank characters.
        {"00-LL;1;_", "99-AA;_", 0},
        {">llaA<cC<>c", ">aanN<xX!x; ", 0},
        {"\\9\\;0", "\\9\\;9; ", 2},
        {"Nº 99", "\\Nº 00; ", 3}, // Qt letters used as literals need escaping
        {"x_9", "\\x 0; ", 2},     // '_' stands for a literal space
        {"#99", "#00; ", 0},
        {"", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        const ui::EditMask m = ui::EditMask::parse(QString::fromUtf8(c.mask));
        EXPECT_EQ(m.qtMask, QString::fromUtf8(c.qtMask));
        EXPECT_EQ(m.firstEditable(), c.firstEditable);
    }
}

TEST(EditMask, PositionsMatchTheEditedText)
{
    const ui::EditMask m = ui::EditMask::parse(QStringLiteral("(99) \\9c;1;_"));
    EXPECT_EQ(m.blank, u'_');
    // An asterisk marks an editable place. The escaped 9 is the literal at place 5, and the escape
    // character takes no place of its own.
    const QString literals = QStringLiteral("(**) 9*");
    ASSERT_EQ(m.positions.size(), literals.size());
    for (qsizetype i = 0; i < literals.size(); ++i) {
        SCOPED_TRACE(i);
        const bool literal = literals.at(i) != u'*';
        EXPECT_EQ(m.positions.at(i).literal, literal);
        if (literal) {
            EXPECT_EQ(m.positions.at(i).ch, literals.at(i));
        }
    }
}

} // namespace
