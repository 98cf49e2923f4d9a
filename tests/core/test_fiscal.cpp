// The checks of the NF-e data's codes.
#include "core/Fiscal.h"

#include <gtest/gtest.h>

// Valid means the exact upper-case literal or a digit string whose last digit is its barcode check
// digit. One wrong digit, a letter, a dropped digit or the lower-case literal fails; eight zeros
// pass, since their check digit is 0.
TEST(Fiscal, GtinIsSemGtinOrABarcodeWithItsCheckDigit)
{
    const struct
    {
        const char* texto;
        bool valido;
    } casos[] = {
        {"SEM GTIN", true},       {"96385074", true},       {"036000291452", true}, {"4006381333931", true},
        {"17891000315507", false}, {"4006381333932", false}, {"400638133393", false}, {"", false},
        {"sem gtin", false},      {"40063813339a1", false}, {"7891000315507", true}, {"00000000", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(core::gtin_valido(QString::fromLatin1(c.texto)), c.valido) << c.texto;
}

// dv_municipio gives the check digit of a six-digit base. municipio_valido accepts a seven-digit
// code whose last digit matches it and rejects the bare base, an extra digit, zero and a negative
// code.
TEST(Fiscal, MunicipalityCheckDigitAndTheCodesIssuedAgainstIt)
{
    EXPECT_EQ(core::dv_municipio(355030), 8);
    EXPECT_EQ(core::dv_municipio(431490), 2);
    EXPECT_EQ(core::dv_municipio(530010), 8);
    for (int codigo : {3550308, 4314902, 5300108, 1100015, 2201919, 5203962})
        EXPECT_TRUE(core::municipio_valido(codigo)) << codigo;
    for (int codigo : {3550307, 4314903, 355030, 35503080, 0, -3550308})
        EXPECT_FALSE(core::municipio_valido(codigo)) << codigo;
}

// Empty or all-space text counts as valid; otherwise the trimmed text must be exactly that many
// digits.
TEST(Fiscal, CodeOfFixedDigitsOrBlank)
{
    EXPECT_TRUE(core::codigo_fiscal_valido("", 8));
    EXPECT_TRUE(core::codigo_fiscal_valido("   ", 8));
    EXPECT_TRUE(core::codigo_fiscal_valido("72085100", 8));
    EXPECT_TRUE(core::codigo_fiscal_valido(" 01 ", 2));
    EXPECT_FALSE(core::codigo_fiscal_valido("7208510", 8));
    EXPECT_FALSE(core::codigo_fiscal_valido("7208.510", 8));
    EXPECT_FALSE(core::codigo_fiscal_valido("1A", 2));
}
