#include "core/Format.h"

#include "core/Rounding.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace core {

namespace {

struct Picture
{
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

bool isPlaceholder(QChar c)
{
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

// Placeholders count wherever they sit: '#,##0.00' gives grouping, minInt 1, minDec 2 and maxDec
// 2. A '0' after the point raises minDec to the places seen so far, so '0.#0' always shows two
// places. Other text goes to the prefix before the first placeholder and to the suffix after it.
Picture parsePicture(const QString& section)
{
    Picture p;
    bool numberSeen = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString literal = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (numberSeen ? p.suffix : p.prefix) += literal;
            i = end < 0 ? section.size() : end;
            continue;
        }
        if (!isPlaceholder(c)) {
            (numberSeen ? p.suffix : p.prefix) += c;
            continue;
        }
        numberSeen = true;
        if (c == u',') {
            p.grouping = true;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (afterPoint) {
            ++p.maxDec;
            if (c == u'0')
                p.minDec = p.maxDec;
        } else if (c == u'0') {
            ++p.minInt;
        }
    }
    return p;
}

// Puts a '.' before each digit that starts a group of three counted from the right: '1234567'
// gives '1.234.567'.
QString groupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits.at(i);
    }
    return out;
}

QString formatAbs(double absValue, const Picture& p)
{
    const double rounded = roundTo(absValue, p.maxDec);
    // QString::number never uses a locale: '.' is the decimal point here.
    const QString plain = QString::number(rounded, 'f', p.maxDec);
    const qsizetype point = plain.indexOf(u'.');
    QString intPart = point < 0 ? plain : plain.left(point);
    QString decPart = point < 0 ? QString() : plain.mid(point + 1);

    while (decPart.size() > p.minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    // With no '0' before the point, a zero integer part is left out: 0.5 with '#.##' prints ',5'.
    if (intPart == u"0" && p.minInt == 0)
        intPart.clear();
    while (intPart.size() < p.minInt)
        intPart.prepend(u'0');
    if (p.grouping)
        intPart = groupThousands(intPart);

    QString out = p.prefix + intPart;
    if (!decPart.isEmpty())
        out += u',' + decPart;
    return out + p.suffix;
}

} // namespace

QString formatNumber(double value, const QString& pattern)
{
    const QStringList sections = pattern.split(u';');
    const Picture positive = parsePicture(sections.value(0));
    // Rounding at the positive section's places decides the sign first: -0.004 at two places
    // rounds to 0, so it takes the zero section or prints with no minus.
    const double rounded = roundTo(value, positive.maxDec);

    if (rounded == 0.0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return formatAbs(0.0, parsePicture(sections.at(2)));
    if (rounded < 0.0 && sections.size() > 1 && !sections.at(1).isEmpty())
        return formatAbs(std::fabs(value), parsePicture(sections.at(1)));

    const QString text = formatAbs(std::fabs(value), positive);
    return rounded < 0.0 ? u'-' + text : text;
}

double parseNumber(const QString& text, bool* ok)
{
    // Either a one-to-three-digit head followed by dot groups of exactly three digits, or plain
    // digits; then an optional ',' and decimals. '1.23' fails.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    const QString t = text.trimmed();
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return 0.0;

    const auto m = number.match(t);
    QString intPart = m.captured(2);
    const QString decPart = m.captured(3);
    if (!m.hasMatch() || (intPart.isEmpty() && decPart.isEmpty())) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    intPart.remove(u'.');
    // Empty parts become '0', so ',5' reads as 0.5 and '-3' as -3.0.
    const QString plain = m.captured(1) + (intPart.isEmpty() ? QStringLiteral("0") : intPart) + u'.'
                          + (decPart.isEmpty() ? QStringLiteral("0") : decPart);
    return plain.toDouble(); // QString::toDouble reads the C locale's '.'
}

} // namespace core
