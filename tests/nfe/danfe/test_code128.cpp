// Code 128 code set C: symbol values with the check symbol, and the bar and space widths.
#include "nfe/danfe/Code128.h"

#include <QSet>
#include <gtest/gtest.h>

using danfe::code128c;
using danfe::modulos;

// Start C, the pairs, the check symbol (start + sum of value x position, mod 103), stop.
TEST(Code128, SymbolsWithCheck)
{
    const struct
    {
        QString digitos;
        QList<int> simbolos;
    } casos[] = {
        {"00", {105, 0, 2, 106}},
        {"1234", {105, 12, 34, 82, 106}},
        {"9999", {105, 99, 99, 93, 106}},
        {"102030", {105, 10, 20, 30, 39, 106}},
        {"35261211222333000181550010000012341123456784",
         {105, 35, 26, 12, 11, 22, 23, 33, 0, 1, 81, 55, 0, 10, 0, 0, 12, 34, 11, 23, 45, 67, 84, 37, 106}},
        // Nothing for what code set C cannot hold alone.
        {"", {}},
        {"123", {}},
        {"12a4", {}},
        {"１２", {}}, // full-width digits
        {"-1", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(code128c(c.digitos), c.simbolos) << c.digitos.toStdString();
}

TEST(Code128, Widths)
{
    // Start C 211232, value 0 212222, check 2 222221, stop 2331112.
    EXPECT_EQ(modulos(code128c("00")),
              QList<int>({2, 1, 1, 2, 3, 2, 2, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 3, 3, 1, 1, 1, 2}));
    // Every symbol is three bars and three spaces over eleven modules, the bars an even
    // count of them, all symbols different (a mistyped row of the table breaks one of
    // these); stop ends on its seventh bar.
    QSet<QList<int>> vistos;
    for (int s = 0; s <= 105; ++s) {
        const QList<int> w = modulos({s});
        ASSERT_EQ(w.size(), 6) << s;
        int soma = 0;
        for (const int m : w) {
            EXPECT_GE(m, 1);
            EXPECT_LE(m, 4);
            soma += m;
        }
        EXPECT_EQ(soma, 11) << s;
        EXPECT_EQ((w[0] + w[2] + w[4]) % 2, 0) << s;
        EXPECT_FALSE(vistos.contains(w)) << s;
        vistos.insert(w);
    }
    EXPECT_EQ(modulos({106}), QList<int>({2, 3, 3, 1, 1, 1, 2}));
    EXPECT_TRUE(modulos({107}).isEmpty());
    EXPECT_TRUE(modulos({-1}).isEmpty());
}
