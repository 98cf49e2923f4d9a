#include "core/DocNumber.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using core::DocCheck;
using core::DocMode;

struct DocCase
{
    const char* text;
    DocMode mode;
    DocCheck::Kind kind;
    const char* formatted;
};

const char* modeName(DocMode m)
{
    return m == DocMode::Cpf ? "Cpf" : m == DocMode::Cnpj ? "Cnpj" : "Auto";
}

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
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << modeName(c.mode));
        const DocCheck r = core::checkDocNumber(QString::fromUtf8(c.text), c.mode);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.formatted, QString::fromUtf8(c.formatted));
    }
}

TEST(DocNumber, ValidatorsRejectWrongShapes)
{
    EXPECT_TRUE(core::cpfValido(QStringLiteral("11144477735")));
    EXPECT_TRUE(core::cnpjValido(QStringLiteral("11444777000161")));
    for (const char* bad : {"111.444.777-35", "1114447773", "111444777350", "1114447773a", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(core::cpfValido(QString::fromUtf8(bad)));
    }
    for (const char* bad : {"11.444.777/0001-61", "1144477700016", "1144477700016a", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(core::cnpjValido(QString::fromUtf8(bad)));
    }
}

TEST(DocNumber, PunctuationIsStrippedAndFormattingNeedsExactDigits)
{
    EXPECT_EQ(core::onlyDigits(QStringLiteral(" 11.444.777/0001-61 ")), QStringLiteral("11444777000161"));
    EXPECT_EQ(core::onlyDigits(QStringLiteral("12a-3")), QStringLiteral("12a3"));
    EXPECT_EQ(core::formatCpf(QStringLiteral("11144477735")), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(core::formatCnpj(QStringLiteral("11444777000161")), QStringLiteral("11.444.777/0001-61"));
    EXPECT_EQ(core::formatCpf(QStringLiteral("1234")), QStringLiteral("1234"));
    EXPECT_EQ(core::formatCnpj(QStringLiteral("11144477735")), QStringLiteral("11144477735"));
}

} // namespace
