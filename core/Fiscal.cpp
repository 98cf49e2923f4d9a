/*
 * Validates fiscal codes. It checks fixed-length numeric codes, GTIN barcodes by their weighted
 * check digit, and seven-digit municipality codes by a Luhn-style sixth-to-seventh digit rule.
 * kForaDaRegra lists municipality codes that are accepted without that rule.
 */
#include "core/Fiscal.h"

#include <algorithm>
#include <array>

namespace core {

namespace {

bool so_digitos(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// Codes IBGE gave out whose last digit does not follow the rule.
constexpr std::array<int, 9> kForaDaRegra{2201919, 2201988, 2202251, 2611533, 3117836,
                                          3152131, 4305871, 5203939, 5203962};

} // namespace

bool codigo_fiscal_valido(const QString& texto, int digitos)
{
    const QString t = texto.trimmed();
    // Blank or white-space text is accepted. Otherwise the trimmed text must be exactly digitos
    // digits.
    return t.isEmpty() || (t.size() == digitos && so_digitos(t));
}

bool gtin_valido(const QString& texto)
{
    // This literal is accepted exactly as written: no trimming and no case folding.
    if (texto == QLatin1String("SEM GTIN"))
        return true;
    const qsizetype n = texto.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !so_digitos(texto))
        return false;
    // From the digit before the check digit leftwards, weights 3, 1, 3...
    int soma = 0;
    // The weight alternates 3, 1, 3 via 4 - peso. For "96385074": 7·3+0+5·3+8+3·3+6+9·3 = 86, so
    // (10-6)%10 = 4, which matches the last digit.
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += texto[i].digitValue() * int(peso);
    return (10 - soma % 10) % 10 == texto[n - 1].digitValue();
}

int dv_municipio(int seis_digitos)
{
    int soma = 0;
    // Weights from the left: 1, 2, 1, 2, 1, 2.
    int resto = seis_digitos;
    std::array<int, 6> d{};
    for (int i = 5; i >= 0; --i) {
        d[size_t(i)] = resto % 10;
        resto /= 10;
    }
    for (int i = 0; i < 6; ++i) {
        const int p = d[size_t(i)] * (i % 2 == 0 ? 1 : 2);
        // A product of two digits has its digits added. For example, 7·2 = 14 counts as 1+4 = 5.
        soma += p / 10 + p % 10;
    }
    // The outer %10 turns a result of 10 into 0.
    return (10 - soma % 10) % 10;
}

bool municipio_valido(int codigo)
{
    // Only seven-digit codes are considered.
    if (codigo < 1000000 || codigo > 9999999)
        return false;
    if (std::find(kForaDaRegra.cbegin(), kForaDaRegra.cend(), codigo) != kForaDaRegra.cend())
        return true;
    // codigo / 10 is the first six digits. For example, 123456 yields 1+4+3+8+5+3 = 24, so 1234566
    // passes.
    return dv_municipio(codigo / 10) == codigo % 10;
}

} // namespace core
