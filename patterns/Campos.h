#pragma once
// A form described once: which widget shows which column. From that one table the form
// is loaded from a record, fills its write statement's parameters and is emptied, each
// widget by the rule of its kind:
//
//   widget                     emptied           from the row                 into the parameter
//   ui::LookupBox              nothing chosen    the key; null: nothing       the key; -1 when nothing shows
//   QComboBox                  no item chosen    the item with the trimmed    the text, trimmed
//                                                text (editable: the text)
//   ui::DocNumberEdit          empty             the number, then checked     the text as shown, punctuated
//   ui::DateEdit               empty             the date; null: empty        the date; null when not a date
//   ui::MaskEdit               literals only     with or without literals     literals kept, blanks as spaces
//   ui::NumberEdit             0                 the number; null: 0          the number (blank: 0)
//   QLineEdit                  empty             the text                     the text
//   QCheckBox                  unchecked         checked by "S"               "S" or "N"
//   QSpinBox, QDoubleSpinBox   0                 the number                   the number
//   QPlainTextEdit, QTextEdit  empty             the text                     a text blob
//
// A form's own defaults (a city, a box checked) come after the emptying.

#include <QList>
#include <QString>

class QWidget;
namespace fb {
class Query;
}

namespace campos {

// Where a widget's type alone does not say how it shows its column.
enum class Regra {
    PorTipo,
    Aparado,       // a text field written without its outer blanks (a product's code)
    Inteiro,       // a text field over an integer column (a CFOP): null shows empty
    InteiroOuNulo, // the same, where a text that is no integer (blank, "1.5") writes null
    NuloEmBranco,  // a number box that shows null, and the emptied form, blank
    Codigo,        // a combo box of "code - description" items over the code's column:
                   // shows the item of the row's code, writes the chosen item's code
                   // (null when none, or a blank item, is chosen)
};

struct Vinculo
{
    QString coluna{}; // the record's column, and the statement's parameter of that name
    QWidget* campo = nullptr;
    Regra regra = Regra::PorTipo;
};

// Empties one widget by its kind (above); anything else is left as it is, and so are
// the inner editors of combo and spin boxes, which their owners empty.
void limpa(QWidget* campo);

class Tabela
{
public:
    Tabela() = default;
    explicit Tabela(const QList<Vinculo>& vinculos) { acrescenta(vinculos); }

    // A derived form adds its own. A widget of no kind above, or a rule its kind does not
    // take, throws std::invalid_argument: a mistake in the form's code.
    void acrescenta(const QList<Vinculo>& vinculos);
    const QList<Vinculo>& vinculos() const { return m_vinculos; }

    // Every widget from the record's current row, in the table's order. A column the row
    // lacks throws fb::Error.
    void carrega(fb::Query& registro) const;
    // Every parameter from the widgets. A column the statement does not name throws
    // fb::Error: the field would otherwise be dropped without a word.
    void preenche(fb::Query& escrita) const;
    // Every widget emptied, a NuloEmBranco number box left blank.
    void limpa() const;

private:
    QList<Vinculo> m_vinculos;
};

} // namespace campos
