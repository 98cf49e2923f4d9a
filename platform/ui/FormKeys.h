#pragma once
// The keyboard rules of every edit form, for clerks who never leave the keyboard:
//   Enter      moves to the next field in tab order; on a button it clicks it; in a
//              memo (QPlainTextEdit/QTextEdit) it breaks the line; on a combo box with
//              its list open it takes the highlighted entry (Qt's own handling).
//   Escape     closes the form (reject() for a dialog); with a list open, only the list.
//   Delete / Backspace on a combo box (a lookup box is one), when asked for: nothing
//              chosen.

class QWidget;

namespace ui {

struct FormKeyOptions
{
    bool deleteClearsLookups = false;
    bool escapeCloses = true;
};

// Applies to `form` and every widget inside it, also those added later. The rules go
// away with the form.
void installFormKeys(QWidget* form, FormKeyOptions opts = {});

// For a widget that needs Enter, Escape and Delete itself (a grid editing its cells):
// the form rules leave it and its children alone.
void setOwnsFormKeys(QWidget* widget, bool owns = true);

} // namespace ui
