#pragma once
// The edit-mask syntax the program's forms are written in, translated to a Qt input mask.
//
//   9 optional digit     0 required digit      # optional digit or sign
//   l optional letter    L required letter
//   a optional letter/digit  A required letter/digit
//   c optional character C required character
//   > upper case from here, < lower case, <> no case change
//   \x  x as a literal   _  a literal space    ! (leading blanks) ignored
//   anything else is a literal shown in place
//   "mask;1; " - the trailing fields: whether literals are saved (always treated as
//   yes here) and the character shown in unfilled positions (default a space).

#include <QList>
#include <QString>

namespace ui {

struct EditMask
{
    struct Position
    {
        bool literal = false;
        QChar ch; // the literal itself, or the syntax letter of the position
    };

    QString source; // as written by the form
    QString qtMask; // for QLineEdit::setInputMask; empty when there is no mask
    QChar blank = u' ';
    QList<Position> positions; // one per character of the edited text

    static EditMask parse(const QString& mask);
    bool isEmpty() const { return positions.isEmpty(); }
    qsizetype firstEditable() const; // -1 when all literal
};

} // namespace ui
