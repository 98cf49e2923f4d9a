#include "core/DocNumber.h"

namespace core {

namespace {

bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Modulo-11 check digit over the first weights.size() digits.
int checkDigit(const QString& digits, std::initializer_list<int> weights)
{
    int sum = 0;
    int i = 0;
    for (int w : weights)
        sum += (digits.at(i++).unicode() - u'0') * w;
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

int digitAt(const QString& digits, int i)
{
    return digits.at(i).unicode() - u'0';
}

} // namespace

QString onlyDigits(QString text)
{
    text.removeIf([](QChar c) { return c == u'.' || c == u'-' || c == u'/' || c.isSpace(); });
    return text;
}

bool cpfValido(const QString& d)
{
    if (d.size() != 11 || !allDigits(d))
        return false;
    return checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 9)
        && checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 10);
}

bool cnpjValido(const QString& d)
{
    if (d.size() != 14 || !allDigits(d))
        return false;
    return checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 12)
        && checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == digitAt(d, 13);
}

QString formatCpf(const QString& d)
{
    if (d.size() != 11 || !allDigits(d))
        return d;
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QString formatCnpj(const QString& d)
{
    if (d.size() != 14 || !allDigits(d))
        return d;
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-'
        + d.mid(12, 2);
}

DocCheck checkDocNumber(const QString& text, DocMode mode)
{
    const QString d = onlyDigits(text);
    if (!allDigits(d))
        return {};
    if (d.size() == 11 && mode != DocMode::Cnpj)
        return {cpfValido(d) ? DocCheck::ValidCpf : DocCheck::InvalidCpf, formatCpf(d)};
    if (d.size() == 14 && mode != DocMode::Cpf)
        return {cnpjValido(d) ? DocCheck::ValidCnpj : DocCheck::InvalidCnpj, formatCnpj(d)};
    return {};
}

} // namespace core
