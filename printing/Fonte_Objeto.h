#pragma once
// A model object's stored font as Qt draws it, and back. The designer shows and the
// printout prints through the same conversion, so a text takes the same room in both.
#include "printing/ModeloImpressao.h"

#include <QColor>
#include <QFont>

#include <optional>

namespace modelo {

// An object without a font of its own is drawn in the default one (Arial 8 pt).
QFont fonte_qt(const std::optional<Fonte>& guardada);
// The toolkit's colours are 0x00BBGGRR; system colours (high byte set) are black.
QColor cor_qt(const std::optional<Fonte>& guardada);
// The stored font of a chosen Qt font and colour: the height as negative pixels at 96
// dpi, the style set, the default character set, the colour as 0x00BBGGRR.
Fonte fonte_guardada(const QFont& font, const QColor& cor);

} // namespace modelo
