#include "platform/ui/EditMask.h"

namespace ui {

namespace {

// The mask letters a Qt input mask gives meaning to: literals using them need a '\'.
bool isQtMeta(QChar c)
{
    static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    return meta.contains(c);
}

// Position letters of the form syntax mapped to Qt's. Note the digit pair is swapped:
// here 9 is optional and 0 required, in Qt it is the other way round.
QChar qtPosition(QChar c)
{
    switch (c.unicode()) {
    case u'9':
        return u'0';
    case u'0':
        return u'9';
    case u'#':
        return u'#';
    case u'l':
        return u'a';
    case u'L':
        return u'A';
    case u'a':
        return u'n';
    case u'A':
        return u'N';
    case u'c':
        return u'x';
    case u'C':
        return u'X';
    default:
        return QChar();
    }
}

// Index of the first ';' that is not escaped, or -1.
qsizetype fieldSeparator(const QString& mask)
{
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask.at(i) == u'\\')
            ++i;
        else if (mask.at(i) == u';')
            return i;
    }
    return -1;
}

} // namespace

EditMask EditMask::parse(const QString& mask)
{
    EditMask m;
    m.source = mask;
    const qsizetype sep = fieldSeparator(mask);
    const QString body = sep < 0 ? mask : mask.left(sep);
    if (sep >= 0) {
        // "1; " -> save-literals flag, then the blank character after the last ';'.
        const QString tail = mask.mid(sep + 1);
        const qsizetype blankSep = tail.lastIndexOf(u';');
        if (blankSep >= 0 && blankSep + 1 < tail.size())
            m.blank = tail.at(blankSep + 1);
    }

    QString qt;
    auto addLiteral = [&](QChar c) {
        if (isQtMeta(c))
            qt += u'\\';
        qt += c;
        m.positions.append({true, c});
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        if (c == u'\\') {
            if (i + 1 < body.size())
                addLiteral(body.at(++i));
        } else if (c == u'!') {
            // leading/trailing blank trimming: the saved text keeps every position
        } else if (c == u'<' && i + 1 < body.size() && body.at(i + 1) == u'>') {
            qt += u'!';
            ++i;
        } else if (c == u'>' || c == u'<') {
            qt += c;
        } else if (c == u'_') {
            addLiteral(u' ');
        } else if (const QChar q = qtPosition(c); !q.isNull()) {
            qt += q;
            m.positions.append({false, c});
        } else {
            addLiteral(c);
        }
    }
    if (!m.positions.isEmpty())
        m.qtMask = qt + u';' + m.blank;
    return m;
}

qsizetype EditMask::firstEditable() const
{
    for (qsizetype i = 0; i < positions.size(); ++i)
        if (!positions.at(i).literal)
            return i;
    return -1;
}

} // namespace ui
