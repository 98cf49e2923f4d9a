#pragma once
// The NF-e access key: cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3) nNF(9) tpEmis(1) cNF(8) cDV(1).

#include <QString>

namespace nfe {

// The check digit of the 43 digits before it: mod 11 with weights 2..9 from the right,
// 0 when the remainder is 0 or 1. -1 when the text is not 43 digits.
int digito_chave(const QString& chave43);

struct PartesChave
{
    int uf = 0;     // IBGE code of the state
    int ano = 0;    // four digits; the key keeps two
    int mes = 0;
    QString cnpj;   // 14 digits
    int modelo = 55;
    int serie = 0;
    qint64 numero = 0;
    int tipo_emissao = 1;
    int codigo_numerico = 0;
};

// The 44 digits, the check digit last.
QString monta_chave(const PartesChave& p);

} // namespace nfe
