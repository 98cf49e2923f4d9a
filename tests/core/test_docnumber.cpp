/*
 * Checks core's CPF and CNPJ routines against fixed cases. checkDocNumber classifies typed text
 * under a DocMode into a DocCheck kind and a formatted text. The bare validators judge characters
 * without a mask, the formatters and stripPunctuation convert between typed and bare forms, and
 * the completers append check digits. The table-driven tests feed every row through the same call
 * and compare both kind and text. SCOPED_TRACE names the input and mode, so a failure points at
 * its row.
 */
#include "core/DocNumber.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using core::DocCheck;
using core::DocMode;

// One row of a classification table: the typed text, the mode it is checked under, and the kind
// and formatted text expected back. Every Blank row expects an empty text.
struct DocCase
{
    const char* text;
    DocMode mode;
    DocCheck::Kind kind;
    const char* formatted;
};

// Used only for the trace message; any value other than Cpf or Cnpj prints as Auto.
const char* modeName(DocMode m)
{
    return m == DocMode::Cpf ? "Cpf" : m == DocMode::Cnpj ? "Cnpj" : "Auto";
}

// After spaces and punctuation are dropped, Auto checks eleven characters as a CPF and fourteen as
// a CNPJ. Any other count, or a letter in a CPF-length text, gives Blank. The expected digits
// follow the modulus-11 rule: for 111444777 the weights 10 down to 2 sum to 162, remainder 8, so
// the first digit is 11 - 8 = 3. Over 1114447773 the weights 11 down to 2 sum to 204, remainder 6,
// so the second digit is 5.
TEST(DocNumber, CheckClassifiesByModeAndLength)
{
    const DocCase cases[] = {
        {"111.444.777-35", DocMode::Auto, DocCheck::ValidCpf, "111.444.777-35"},
        {"11144477735", DocMode::Auto, DocCheck::ValidCpf, "111.444.777-35"},
        {"111.444.777-36", DocMode::Auto, DocCheck::InvalidCpf, "111.444.777-36"},
        {"111.444.777-25", DocMode::Auto, DocCheck::InvalidCpf, "111.444.777-25"}, // first digit wrong
        {"11.444.777/0001-61", DocMode::Auto, DocCheck::ValidCnpj, "11.444.777/0001-61"},
        {" 11444777000161 ", DocMode::Auto, DocCheck::ValidCnpj, "11.444.777/0001-61"},
        {"11.444.777/0001-62", DocMode::Auto, DocCheck::InvalidCnpj, "11.444.777/0001-62"},
        {"11.444.777/0001-51", DocMode::Auto, DocCheck::InvalidCnpj, "11.444.777/0001-51"},
        // Remainders 0 and 1 give check digit 0.
        {"987.654.321-00", DocMode::Auto, DocCheck::ValidCpf, "987.654.321-00"},
        {"987.654.321-01", DocMode::Auto, DocCheck::InvalidCpf, "987.654.321-01"},
        {"123.456.789-09", DocMode::Auto, DocCheck::ValidCpf, "123.456.789-09"},
        {"11.444.016/0001-00", DocMode::Auto, DocCheck::ValidCnpj, "11.444.016/0001-00"},
        {"11.444.016/0001-10", DocMode::Auto, DocCheck::InvalidCnpj, "11.444.016/0001-10"},
        // A mode checks only its own length; anything else is "not informed".
        {"111.444.777-36", DocMode::Cpf, DocCheck::InvalidCpf, "111.444.777-36"},
        {"11.444.777/0001-62", DocMode::Cpf, DocCheck::Blank, ""},
        {"11.444.777/0001-62", DocMode::Cnpj, DocCheck::InvalidCnpj, "11.444.777/0001-62"},
        {"111.444.777-36", DocMode::Cnpj, DocCheck::Blank, ""},
        {"1234", DocMode::Auto, DocCheck::Blank, ""},
        {"", DocMode::Auto, DocCheck::Blank, ""},
        {"  .   .   /    -  ", DocMode::Cnpj, DocCheck::Blank, ""},
        {"  .   .   /    -  ", DocMode::Auto, DocCheck::Blank, ""},
        {"abc.def.ghi-jk", DocMode::Auto, DocCheck::Blank, ""},
        {"1114447773X", DocMode::Auto, DocCheck::Blank, ""},
    };
    // Invalid numbers still come back in the usual mask; only Blank returns an empty text, so the
    // formatted column is checked on every row.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << modeName(c.mode));
        const DocCheck r = core::checkDocNumber(QString::fromUtf8(c.text), c.mode);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.formatted, QString::fromUtf8(c.formatted));
    }
}

// Alphanumeric CNPJs: capitals or digits in the first 12 places, each worth its code
// less '0' in the sums; digits in the check places.
TEST(DocNumber, AlphanumericCnpj)
{
    // The expected check digits use the numeric CNPJ weights with a letter counted as its code
    // minus that of '0', so 'A' counts 17 and 'Z' counts 42. Lower-case and accented letters are
    // not mapped to capitals, which is why their rows are InvalidCnpj rather than valid.
    const DocCase cases[] = {
        {"12.ABC.345/01DE-35", DocMode::Cnpj, DocCheck::ValidCnpj, "12.ABC.345/01DE-35"},
        {"12ABC34501DE35", DocMode::Auto, DocCheck::ValidCnpj, "12.ABC.345/01DE-35"},
        {"AB.CDE.FGH/IJKL-80", DocMode::Auto, DocCheck::ValidCnpj, "AB.CDE.FGH/IJKL-80"},
        {"ZZ.ZZZ.ZZZ/ZZZZ-62", DocMode::Cnpj, DocCheck::ValidCnpj, "ZZ.ZZZ.ZZZ/ZZZZ-62"},
        {"A0.000.000/0000-32", DocMode::Cnpj, DocCheck::ValidCnpj, "A0.000.000/0000-32"},
        {"00.000.000/000A-04", DocMode::Cnpj, DocCheck::ValidCnpj, "00.000.000/000A-04"},
        {"12.345.678/90AB-04", DocMode::Auto, DocCheck::ValidCnpj, "12.345.678/90AB-04"},
        // Wrong first, wrong second check digit.
        {"12.ABC.345/01DE-45", DocMode::Cnpj, DocCheck::InvalidCnpj, "12.ABC.345/01DE-45"},
        {"12.ABC.345/01DE-36", DocMode::Auto, DocCheck::InvalidCnpj, "12.ABC.345/01DE-36"},
        {"AB.CDE.FGH/IJKL-81", DocMode::Cnpj, DocCheck::InvalidCnpj, "AB.CDE.FGH/IJKL-81"},
        // Letters in the check places, lower case, letters outside A-Z: fourteen
        // characters are a number, a wrong one.
        {"12.ABC.345/01DE-3A", DocMode::Cnpj, DocCheck::InvalidCnpj, "12.ABC.345/01DE-3A"},
        {"12.ABC.345/01DE-AB", DocMode::Auto, DocCheck::InvalidCnpj, "12.ABC.345/01DE-AB"},
        {"12.abc.345/01de-35", DocMode::Auto, DocCheck::InvalidCnpj, "12.abc.345/01de-35"},
        {"12.Abc.345/01DE-35", DocMode::Cnpj, DocCheck::InvalidCnpj, "12.Abc.345/01DE-35"},
        {"12.ÁBC.345/01DE-35", DocMode::Cnpj, DocCheck::InvalidCnpj, "12.ÁBC.345/01DE-35"},
        // Not a CPF field's business; shorter is not informed; symbols are no number.
        {"12.ABC.345/01DE-35", DocMode::Cpf, DocCheck::Blank, ""},
        {"12.ABC.345/01D-35", DocMode::Cnpj, DocCheck::Blank, ""},
        {"12.ABC.345/01D*-35", DocMode::Auto, DocCheck::Blank, ""},
        // Eleven characters with a letter are neither a CPF nor a CNPJ.
        {"111.444.77A-35", DocMode::Auto, DocCheck::Blank, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << modeName(c.mode));
        const DocCheck r = core::checkDocNumber(QString::fromUtf8(c.text), c.mode);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.formatted, QString::fromUtf8(c.formatted));
    }
}

// 000.000.000-00 to 999.999.999-99 all pass the CPF check digits, as does the CNPJ of
// fourteen zeros; no such number is issued.
TEST(DocNumber, OneDigitRepeatedIsInvalid)
{
    // Each pass builds the repeated-digit text bare, masked and bare under Auto. The rejection is
    // thus expected from the validators and from checkDocNumber whichever shape reaches them, with
    // the masked CNPJ checked under Cnpj mode.
    for (char d = '0'; d <= '9'; ++d) {
        SCOPED_TRACE(d);
        const QString cpf(11, QChar(d));
        const QString cnpj(14, QChar(d));
        EXPECT_FALSE(core::isValidCpf(cpf));
        EXPECT_FALSE(core::isValidCnpj(cnpj));
        EXPECT_EQ(core::checkDocNumber(core::formatCpf(cpf), DocMode::Auto).kind, DocCheck::InvalidCpf);
        EXPECT_EQ(core::checkDocNumber(core::formatCnpj(cnpj), DocMode::Cnpj).kind, DocCheck::InvalidCnpj);
        EXPECT_EQ(core::checkDocNumber(cnpj, DocMode::Auto).kind, DocCheck::InvalidCnpj);
    }
    // Nearly repeated is judged by its check digits as ever.
    EXPECT_TRUE(core::isValidCpf(QStringLiteral("11111111200")));
    // Twelve ones followed by 80: a single differing character is enough to leave the
    // repeated-digit rule, and the number is judged by its check digits again.
    EXPECT_EQ(core::checkDocNumber(QStringLiteral("11.111.111/1111-80"), DocMode::Cnpj).kind, DocCheck::ValidCnpj);
}

// The validators take bare characters only. A mask, one character too few or too many, a letter in
// a CPF, lower case in a CNPJ, or empty text all fail.
TEST(DocNumber, ValidatorsRejectWrongShapes)
{
    EXPECT_TRUE(core::isValidCpf(QStringLiteral("11144477735")));
    EXPECT_TRUE(core::isValidCnpj(QStringLiteral("11444777000161")));
    EXPECT_TRUE(core::isValidCnpj(QStringLiteral("12ABC34501DE35")));
    for (const char* bad : {"111.444.777-35", "1114447773", "111444777350", "1114447773a", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(core::isValidCpf(QString::fromUtf8(bad)));
    }
    for (const char* bad : {"11.444.777/0001-61", "1144477700016", "1144477700016a", "12abc34501de35", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(core::isValidCnpj(QString::fromUtf8(bad)));
    }
}

// stripPunctuation keeps letters and their case and drops the rest. Each formatter applies its
// mask only to text of its own exact shape and otherwise gives the text back unchanged, as with
// the CPF-length text passed to formatCnpj and the CPF containing a letter.
TEST(DocNumber, PunctuationIsStrippedAndFormattingNeedsTheRightShape)
{
    EXPECT_EQ(core::stripPunctuation(QStringLiteral(" 11.444.777/0001-61 ")), QStringLiteral("11444777000161"));
    EXPECT_EQ(core::stripPunctuation(QStringLiteral("12a-3")), QStringLiteral("12a3"));
    EXPECT_EQ(core::formatCpf(QStringLiteral("11144477735")), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(core::formatCnpj(QStringLiteral("11444777000161")), QStringLiteral("11.444.777/0001-61"));
    EXPECT_EQ(core::formatCpf(QStringLiteral("1234")), QStringLiteral("1234"));
    EXPECT_EQ(core::formatCnpj(QStringLiteral("11144477735")), QStringLiteral("11144477735"));
    EXPECT_EQ(core::formatCnpj(QStringLiteral("12ABC34501DE35")), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(core::formatCpf(QStringLiteral("111A4477735")), QStringLiteral("111A4477735"));
}

} // namespace

// Completing a base gives the check digits the validators accept, on known numbers.
TEST(DocNumber, CompletingABaseAddsItsCheckDigits)
{
    // completeCpf computes the first digit from the nine-character base and the second over the
    // base plus the first, 3 then 5 here. completeCnpj does the same from a twelve-character base.
    EXPECT_EQ(core::completeCpf(QStringLiteral("111444777")), "11144477735");
    EXPECT_EQ(core::completeCnpj(QStringLiteral("12ABC34501DE")), "12ABC34501DE35");
    EXPECT_EQ(core::completeCnpj(QStringLiteral("ZZZZZZZZZZZZ")), "ZZZZZZZZZZZZ62");
    // Completion does not apply the repeated-digit rule: fourteen zeros come back, each remainder
    // of 0 giving check digit 0, although isValidCnpj rejects that number.
    EXPECT_EQ(core::completeCnpj(QStringLiteral("000000000000")), "00000000000000");
}
