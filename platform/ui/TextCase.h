#pragma once
// Forced letter case for text fields, as the registries want names in capitals.

#include <QString>

class QLineEdit;

namespace ui {

enum class CharCase { Normal, Upper, Lower };

// Keeps the field's text in `c` as the user types, pastes or the program sets it,
// without moving the cursor. Works on masked fields too (MaskEdit).
void setCharCase(QLineEdit* edit, CharCase c);
CharCase charCase(const QLineEdit* edit);

// Shorthands; a positive maxLength also limits the text length.
void setUpper(QLineEdit* edit, int maxLength = 0);
void setLower(QLineEdit* edit, int maxLength = 0);

// Character by character, so the length never changes ("ção" -> "ÇÃO", "ß" stays).
QString applyCase(const QString& text, CharCase c);

} // namespace ui
