#include "platform/grid/SearchText.h"

#include <array>

namespace ui {

namespace {

// Latin-1 covers every text the database holds, so a table folds it in one pass.
const std::array<char16_t, 256>& latin1Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c) {
            QString s = QString(QChar(c)).normalized(QString::NormalizationForm_D);
            s = s.left(1).toUpper();
            t[size_t(c)] = s.isEmpty() ? char16_t(c) : s[0].unicode();
        }
        t[0xDF] = u'S'; // sharp s: keep a single letter
        return t;
    }();
    return table;
}

} // namespace

QString searchFold(const QString& text)
{
    const auto& table = latin1Table();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 256) {
            out += QChar(table[c.unicode()]);
            continue;
        }
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        for (const QChar part : d)
            if (part.category() != QChar::Mark_NonSpacing)
                out += part.toUpper();
    }
    return out;
}

} // namespace ui
