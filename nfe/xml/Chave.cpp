/*
 * Builds the 44-digit NF-e access key: monta_chave pads each part to its fixed width and appends
 * the mod-11 check digit that digito_chave computes over the first 43.
 */
#include "nfe/xml/Chave.h"

namespace nfe {

int digito_chave(const QString& chave43)
{
    if (chave43.size() != 43)
        return -1;
    int soma = 0;
    int peso = 2;
    // Weights run 2, 3, …, 9 from the rightmost digit, then restart at 2.
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        const QChar c = chave43.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        soma += (c.unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Example: a sum of 100 leaves 100 % 11 = 1, below 2, so the digit is 0; a remainder of 7
    // gives 4.
    return resto < 2 ? 0 : 11 - resto;
}

QString monta_chave(const PartesChave& p)
{
    const auto n = [](qint64 v, int casas) { return QStringLiteral("%1").arg(v, casas, 10, QLatin1Char('0')); };
    // ano % 100 keeps the last two digits of the four-digit year.
    const QString corpo = n(p.uf, 2) + n(p.ano % 100, 2) + n(p.mes, 2) + p.cnpj + n(p.modelo, 2) + n(p.serie, 3)
                          + n(p.numero, 9) + n(p.tipo_emissao, 1) + n(p.codigo_numerico, 8);
    return corpo + QString::number(digito_chave(corpo));
}

} // namespace nfe
