/*
 * Converts a model object's stored Fonte into the QFont and QColor that the designer and the
 * printout draw with, and turns a QFont and QColor chosen in the designer back into a Fonte for
 * storage. Colours are packed with red in the low byte, green next and blue above. Heights are
 * stored as negative pixels at 96 dpi.
 */
#include "printing/Fonte_Objeto.h"

#include <cmath>

namespace modelo {

QFont fonte_qt(const std::optional<Fonte>& guardada)
{
    // Models are drawn for Arial; where it is not installed, its metric twin measures and
    // prints each text in the same room (Debian's fonts-liberation).
    static const bool substitutos = [] {
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
        return true;
    }();
    Q_UNUSED(substitutos);
    const Fonte f = guardada.value_or(Fonte{});
    QFont font(f.nome);
    const int pontos = f.pontos();
    // A stored size of zero or less falls back to the default Fonte's point size.
    font.setPointSize(pontos > 0 ? pontos : Fonte{}.pontos());
    font.setBold(f.negrito);
    font.setItalic(f.italico);
    font.setUnderline(f.sublinhado);
    font.setStrikeOut(f.riscado);
    return font;
}

QColor cor_qt(const std::optional<Fonte>& guardada)
{
    // No stored font, or any bit set in the high byte, gives black.
    if (!guardada || (quint32(guardada->cor) & 0xFF000000u))
        return Qt::black;
    const quint32 c = quint32(guardada->cor);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

Fonte fonte_guardada(const QFont& font, const QColor& cor)
{
    Fonte f;
    f.nome = font.family();
    // A font sized in points is converted at 96 dpi: 8 pt gives 8 × 96 / 72 ≈ 10.67 pixels, which
    // is then passed through arredonda_par.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    // The height is at least one pixel and is stored negated.
    f.altura = -std::max(1, arredonda_par(pixels));
    f.negrito = font.bold();
    f.italico = font.italic();
    f.sublinhado = font.underline();
    f.riscado = font.strikeOut();
    const QColor c = cor.isValid() ? cor.toRgb() : QColor(Qt::black);
    f.cor = qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
    return f;
}

} // namespace modelo
