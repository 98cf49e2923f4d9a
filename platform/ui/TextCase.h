#pragma once
// Forced letter case for text fields, as the registries want names in capitals, and the
// refusal of characters the database cannot store.

#include <QString>

class QLineEdit;
class QWidget;

namespace ui {

enum class CharCase { Normal, Upper, Lower };

// Keeps the field's text in `c` as the user types, pastes or the program sets it,
// without moving the cursor. Works on masked fields too (MaskEdit).
void setCharCase(QLineEdit* edit, CharCase c);
CharCase charCase(const QLineEdit* edit);

// Shorthands; a positive maxLength also limits the text length.
void setUpper(QLineEdit* edit, int maxLength = 0);
void setLower(QLineEdit* edit, int maxLength = 0);

// A number typed as the clerk is used to: digits and "." only (Backspace as ever); a
// positive maxLength also limits the length. Whether the text is an integer is the
// reader's business ("1.234" is not).
void setDigitsOnly(QLineEdit* edit, int maxLength = 0);

// Character by character, so the length never changes ("ção" -> "ÇÃO", "ß" stays). A
// letter whose other case ISO8859_1 lacks stays as it is ("µ", "ÿ"): the database holds
// ISO8859_1 text only.
QString applyCase(const QString& text, CharCase c);

// The first character of `text` that ISO8859_1 cannot hold ("€", an emoji whole), or an
// empty text when the database can store all of it.
QString nonLatin1(const QString& text);

// Keys and input-method text holding such a character are refused at the field (a line
// edit or a memo), with a beep. The case rules above do this by themselves.
void refuseNonLatin1(QWidget* field);

} // namespace ui
