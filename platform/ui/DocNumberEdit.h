#pragma once
// A CPF / CNPJ field. The number is checked when the user leaves the field and when
// the program sets it: a wrong number keeps the user in the field until it is
// corrected or emptied. A text that is no candidate number (short, words) is
// accepted as "not informed". Letters are kept in capitals, as a CNPJ has them.

#include "core/DocNumber.h"
#include "platform/ui/MaskEdit.h"

namespace ui {

class DocNumberEdit : public MaskEdit
{
    Q_OBJECT

public:
    explicit DocNumberEdit(QWidget* parent = nullptr);

    // Cnpj: the "99.999.999/9999-99" mask, its first 12 places taking capital letters
    // too. Cpf and Auto: free text up to 18 characters;
    // Auto also empties non-numbers and punctuates valid numbers when checked.
    void setMode(core::DocMode mode);
    core::DocMode mode() const { return m_mode; }

    // Sets the text as the program loads it, then checks it.
    void setDocText(const QString& text);
    // The text as shown (with the mask's literals in Cnpj mode).
    QString docText() const { return maskedText(); }
    QString unpunctuated() const { return core::stripPunctuation(docText()); }

    // Checks now, as on leaving the field. False (after the message) when the number
    // is wrong: a Confirm button calls this before saving.
    bool check();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void checkAfterLeaving();

    core::DocMode m_mode = core::DocMode::Auto;
    bool m_checking = false;
    bool m_checkQueued = false;
};

} // namespace ui
