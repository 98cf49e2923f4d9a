/*
 * Checks two text helpers against tables of cases: ui::cellText, which renders a stored value
 * under an optional format, and ui::searchFold, which readies text for searching. A failing case
 * prints its input.
 */
#include "platform/grid/CellText.h"
#include "platform/grid/SearchText.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// One row of the formatting table. An empty format leaves the layout to the value's type, as the
// cases with "" show.
struct TextCase
{
    QVariant value;
    QString format;
    QString expected;
};

} // namespace

TEST(CellText, FormatsStoredValuesAsClerksReadThem)
{
    // Decimals take a comma and thousands take dots. A null value, typed or not, gives empty text,
    // and a date-time at midnight drops its time.
    const QList<TextCase> cases = {
        {1234.5, "#,##0.00", "1.234,50"},
        {-1234567.125, "#,##0.00", "-1.234.567,13"},
        {int(3), "#,##0.00", "3,00"},
        {qlonglong(1500000), "#,##0", "1.500.000"},
        {12.5, ",0.##", "12,5"},
        {12.0, ",0.##", "12"},
        {2.75, "", "2,75"},
        {int(42), "", "42"},
        {QVariant(), "#,##0.00", ""},
        {QVariant(QMetaType(QMetaType::Double)), "#,##0.00", ""},
        {QString("ABC"), "#,##0.00", "ABC"},
        {QDate(2026, 2, 28), "", "28/02/2026"},
        {QDate(2026, 2, 28), "MM/yyyy", "02/2026"},
        {QDateTime(QDate(2026, 3, 1), QTime(14, 35)), "", "01/03/2026 14:35"},
        {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), "", "01/03/2026"},
        {QDateTime(QDate(2026, 3, 1), QTime(14, 35)), "dd/MM", "01/03"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ui::cellText(c.value, c.format), c.expected)
            << c.value.toString().toStdString() << " / " << c.format.toStdString();
}

TEST(SearchText, FoldsCaseAndAccents)
{
    // Folding upper-cases and strips accents, but keeps spaces, punctuation and digits.
    const QList<QPair<QString, QString>> cases = {
        {"Ação", "ACAO"},
        {"são joão", "SAO JOAO"},
        {"ÁGUA-VIVA Çé", "AGUA-VIVA CE"},
        {"pão & cia. 10%", "PAO & CIA. 10%"},
        {"Ñandú ü", "NANDU U"},
        {"", ""},
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(ui::searchFold(text), folded) << text.toStdString();
}
