/*
 * Validates, completes and punctuates CPF and CNPJ numbers. Both use two modulo-11 check digits
 * computed by checkDigit with their own weight lists. checkDocNumber strips punctuation, picks CPF
 * or CNPJ by length and mode, and returns the verdict with the punctuated text.
 */
#include "core/DocNumber.h"

#include <algorithm>

namespace core {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

// The first 12 places of a CNPJ: digits, or capital letters since the alphanumeric CNPJ.
bool isCnpjBaseChar(QChar c)
{
    return isDigit(c) || (c >= u'A' && c <= u'Z');
}

bool isCnpjCandidate(const QString& text)
{
    // isLetterOrNumber also accepts lower-case and non-ASCII characters. Such texts count as
    // candidates and then fail as InvalidCnpj rather than being treated as Blank.
    return text.size() == 14 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool oneCharRepeated(const QString& text)
{
    // The first character's count equals the length only when every character is that one.
    return !text.isEmpty() && text.count(text.front()) == text.size();
}

// A character's worth in the sums is its code less '0': a digit its own value, 'A' 17.
int valueOf(QChar c)
{
    // 'A' is 65 and '0' is 48, which gives 17.
    return c.unicode() - u'0';
}

// Modulo-11 check digit over the first weights.size() characters.
int checkDigit(const QString& number, std::initializer_list<int> weights)
{
    int sum = 0;
    int i = 0;
    for (int w : weights)
        sum += valueOf(number.at(i++)) * w;
    const int r = sum % 11;
    // Remainders 0 and 1 give 0. For example, sum 23 leaves r = 1, giving 0; sum 30 leaves r = 8,
    // giving 3.
    return r < 2 ? 0 : 11 - r;
}

} // namespace

QString stripPunctuation(QString text)
{
    // The filter keeps letters and every other symbol, so a non-numeric text stays non-numeric.
    text.removeIf([](QChar c) { return c == u'.' || c == u'-' || c == u'/' || c.isSpace(); });
    return text;
}

bool isValidCpf(const QString& d)
{
    if (d.size() != 11 || !allDigits(d) || oneCharRepeated(d))
        return false;
    return checkDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == valueOf(d.at(9))
           && checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == valueOf(d.at(10));
}

bool isValidCnpj(const QString& d)
{
    // The last two places, the check digits, must be plain digits even in an alphanumeric CNPJ.
    if (d.size() != 14 || !std::all_of(d.begin(), d.begin() + 12, isCnpjBaseChar) || !allDigits(QStringView(d).mid(12))
        || oneCharRepeated(d))
        return false;
    return checkDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == valueOf(d.at(12))
           && checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == valueOf(d.at(13));
}

QString completeCpf(const QString& base9)
{
    QString d = base9 + QString::number(checkDigit(base9, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d + QString::number(checkDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

QString completeCnpj(const QString& base12)
{
    QString d = base12 + QString::number(checkDigit(base12, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d + QString::number(checkDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

QString formatCpf(const QString& d)
{
    if (d.size() != 11 || !allDigits(d))
        return d;
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QString formatCnpj(const QString& d)
{
    if (!isCnpjCandidate(d))
        return d;
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

DocCheck checkDocNumber(const QString& text, DocMode mode)
{
    const QString d = stripPunctuation(text);
    // An 11-digit text is treated as a CPF unless the mode is Cnpj. In Cnpj mode the same text
    // falls through to Blank.
    if (d.size() == 11 && allDigits(d) && mode != DocMode::Cnpj)
        return {isValidCpf(d) ? DocCheck::ValidCpf : DocCheck::InvalidCpf, formatCpf(d)};
    if (isCnpjCandidate(d) && mode != DocMode::Cpf)
        return {isValidCnpj(d) ? DocCheck::ValidCnpj : DocCheck::InvalidCnpj, formatCnpj(d)};
    // A default DocCheck: Blank, with empty formatted text.
    return {};
}

} // namespace core
