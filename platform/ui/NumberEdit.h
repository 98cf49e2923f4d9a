#pragma once
// A field for amounts and quantities with a fixed number of decimals.
// Unfocused it shows the formatted value ("1.234,56"); focused, the plain number for
// editing ("1234,56"). An empty field counts as 0 and isBlank() tells it apart.

#include <QLineEdit>

namespace ui {

class NumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberEdit(QWidget* parent = nullptr);

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }

    // A picture pattern as in core::formatNumber ("#,###0.000"); empty restores the
    // default, grouped thousands with decimals() places ("#,##0.00").
    void setDisplayFormat(const QString& pattern);
    QString displayFormat() const;

    void setAllowNegative(bool allow);

    // While the user types, the value of what is typed so far.
    double value() const { return m_value; }
    // Rounds half away from zero to decimals(); does not emit valueChanged.
    void setValue(double value);

    bool isBlank() const { return m_blank; }
    void setBlank();

signals:
    // The user finished editing (left the field or pressed Enter) with a new value.
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class NumberValidator;
    void showValue();
    void takeTyped();
    void commit();
    QString editingText() const;

    int m_decimals = 2;
    QString m_format;
    bool m_allowNegative = false;
    bool m_editing = false;
    bool m_blank = false;
    double m_value = 0.0;
    double m_committed = 0.0;
};

} // namespace ui
