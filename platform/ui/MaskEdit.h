#pragma once
// A line edit taking the program's edit masks ("99999-999", "(99) 9999-9999",
// "ccc-9999", "!99/99/9999;1; "); see EditMask.h for the syntax.

#include "platform/ui/EditMask.h"

#include <QLineEdit>

namespace ui {

class MaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskEdit(QWidget* parent = nullptr);
    explicit MaskEdit(const QString& editMask, QWidget* parent = nullptr);

    // An empty mask makes a plain line edit.
    void setEditMask(const QString& editMask);
    QString editMask() const;

    // The value as stored: literals kept, every unfilled position a space
    // ("(11) 5555-1234", an empty CEP "     -   "). Without a mask: text().
    QString maskedText() const;
    // Fills from a stored value, with or without its literals ("01310-100", "01310100").
    void setMaskedText(const QString& value);
    // No position filled (without a mask: no text).
    bool isMaskEmpty() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void cursorToStartIfEmpty();

    EditMask m_mask;
};

} // namespace ui
