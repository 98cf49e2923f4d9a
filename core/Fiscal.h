#pragma once
// Checks of the codes the NF-e data holds.
#include <QString>

namespace core {

// A code of exactly `digitos` digits, or blank (trimmed) for "not informed".
bool codigo_fiscal_valido(const QString& texto, int digitos);

// A product's GTIN as the NF-e takes it: "SEM GTIN", or 8, 12, 13 or 14 digits whose last
// is GS1's check digit.
bool gtin_valido(const QString& texto);

// IBGE's check digit of a municipality code's first six digits (state and municipality):
// weights 1, 2, 1, 2, 1, 2, the digits of each product summed, ten less the sum's last
// digit (10 becomes 0).
int dv_municipio(int seis_digitos);

// A municipality code of 7 digits: its last digit is IBGE's check digit, or the code is one
// of the nine IBGE issued against that rule.
bool municipio_valido(int codigo);

} // namespace core
