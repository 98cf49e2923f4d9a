/*
 * Binds form widgets to columns of an fb::Query. Tabela keeps a list of Vinculo entries, each
 * holding a column, a widget and a Regra, and checks each entry when it is added. carrega shows
 * one record's columns in the widgets, preenche sets a write statement's parameters from them, and
 * limpa empties them. Each call classifies every widget afresh with tipo and dispatches on its
 * kind. The rule chooses how nulls, codes and integers are read or written.
 */
#include "patterns/Campos.h"

#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <stdexcept>

namespace campos {

namespace {

// The widget kinds the bindings understand. Nenhum covers anything else, and acrescenta rejects
// it.
enum class Tipo {
    Nenhum,
    Lookup,
    Combo,
    Documento,
    Data,
    Mascara,
    Numero,
    Texto,
    Marca,
    SpinInteiro,
    SpinReal,
    Memo,
    Rico
};

// The most derived kind first: a lookup is a combo box, a date a masked field.
Tipo tipo(QWidget* w)
{
    if (qobject_cast<ui::LookupBox*>(w))
        return Tipo::Lookup;
    if (qobject_cast<QComboBox*>(w))
        return Tipo::Combo;
    if (qobject_cast<ui::DocNumberEdit*>(w))
        return Tipo::Documento;
    if (qobject_cast<ui::DateEdit*>(w))
        return Tipo::Data;
    if (qobject_cast<ui::MaskEdit*>(w))
        return Tipo::Mascara;
    if (qobject_cast<ui::NumberEdit*>(w))
        return Tipo::Numero;
    if (qobject_cast<QLineEdit*>(w))
        return Tipo::Texto;
    if (qobject_cast<QCheckBox*>(w))
        return Tipo::Marca;
    if (qobject_cast<QSpinBox*>(w))
        return Tipo::SpinInteiro;
    if (qobject_cast<QDoubleSpinBox*>(w))
        return Tipo::SpinReal;
    if (qobject_cast<QPlainTextEdit*>(w))
        return Tipo::Memo;
    if (qobject_cast<QTextEdit*>(w))
        return Tipo::Rico;
    return Tipo::Nenhum;
}

// An unchecked cast; it is used only after tipo has reported the matching kind.
template <typename W>
W* como(QWidget* w)
{
    return static_cast<W*>(w);
}

// "15 - Boleto Bancário": the code before the dash.
QString codigo_item(const QString& texto)
{
    // Returns the text before the first " - ", trimmed; a text without one is returned whole,
    // trimmed.
    return texto.section(QLatin1String(" - "), 0, 0).trimmed();
}

int indice_codigo(QComboBox* combo, const QString& codigo)
{
    // An empty code selects nothing. Otherwise the result is the first item whose code matches, or
    // -1 when none does.
    if (codigo.isEmpty())
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (codigo_item(combo->itemText(i)) == codigo)
            return i;
    return -1;
}

void esvazia(QWidget* w, Tipo t, Regra regra)
{
    switch (t) {
    case Tipo::Lookup:
        como<ui::LookupBox>(w)->setKey(-1);
        break;
    case Tipo::Combo: {
        auto* combo = como<QComboBox>(w);
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->clearEditText();
        break;
    }
    case Tipo::Numero:
        // A number field is blanked only under NuloEmBranco; any other rule sets it to 0.
        if (regra == Regra::NuloEmBranco)
            como<ui::NumberEdit>(w)->setBlank();
        else
            como<ui::NumberEdit>(w)->setValue(0);
        break;
    case Tipo::Documento:
    case Tipo::Data:
    case Tipo::Mascara:
    case Tipo::Texto:
        como<QLineEdit>(w)->clear(); // a masked field keeps its literals, blanks as spaces
        break;
    case Tipo::Marca:
        como<QCheckBox>(w)->setChecked(false);
        break;
    case Tipo::SpinInteiro:
        como<QSpinBox>(w)->setValue(0);
        break;
    case Tipo::SpinReal:
        como<QDoubleSpinBox>(w)->setValue(0);
        break;
    case Tipo::Memo:
        como<QPlainTextEdit>(w)->clear();
        break;
    case Tipo::Rico:
        como<QTextEdit>(w)->clear();
        break;
    case Tipo::Nenhum:
        break;
    }
}

void mostra(QWidget* w, Regra regra, fb::Query& r, const QString& c)
{
    switch (tipo(w)) {
    case Tipo::Lookup:
        // A null column clears the lookup with key -1.
        como<ui::LookupBox>(w)->setKey(r.isNull(c) ? -1 : r.asInt(c));
        break;
    case Tipo::Combo: {
        auto* combo = como<QComboBox>(w);
        const QString texto = r.asString(c).trimmed();
        // With Codigo, the item is found by the code before " - ". An editable combo takes the
        // text as it is. A fixed combo selects an exact match, or nothing when there is none.
        if (regra == Regra::Codigo)
            combo->setCurrentIndex(indice_codigo(combo, texto));
        else if (combo->isEditable())
            combo->setCurrentText(texto);
        else
            combo->setCurrentIndex(combo->findText(texto));
        break;
    }
    case Tipo::Documento:
        como<ui::DocNumberEdit>(w)->setDocText(r.asString(c));
        break;
    case Tipo::Data:
        // Only the date part of the column is shown.
        como<ui::DateEdit>(w)->setDate(r.asDateTime(c).date());
        break;
    case Tipo::Mascara:
        como<ui::MaskEdit>(w)->setMaskedText(r.asString(c));
        break;
    case Tipo::Numero:
        if (regra == Regra::NuloEmBranco && r.isNull(c))
            como<ui::NumberEdit>(w)->setBlank();
        else
            como<ui::NumberEdit>(w)->setValue(r.asDouble(c));
        break;
    case Tipo::Texto:
        // Under the integer rules a null column shows as empty text; otherwise the column is shown
        // as an integer.
        if (regra == Regra::Inteiro || regra == Regra::InteiroOuNulo)
            como<QLineEdit>(w)->setText(r.isNull(c) ? QString() : QString::number(r.asInt(c)));
        else
            como<QLineEdit>(w)->setText(r.asString(c));
        break;
    case Tipo::Marca:
        // The box is checked only when the column holds exactly "S".
        como<QCheckBox>(w)->setChecked(r.asString(c) == QLatin1String("S"));
        break;
    case Tipo::SpinInteiro:
        como<QSpinBox>(w)->setValue(r.asInt(c));
        break;
    case Tipo::SpinReal:
        como<QDoubleSpinBox>(w)->setValue(r.asDouble(c));
        break;
    case Tipo::Memo:
        como<QPlainTextEdit>(w)->setPlainText(r.asString(c));
        break;
    case Tipo::Rico:
        como<QTextEdit>(w)->setPlainText(r.asString(c));
        break;
    case Tipo::Nenhum:
        break;
    }
}

QVariant valor(QWidget* w, Regra regra)
{
    switch (tipo(w)) {
    case Tipo::Lookup: {
        auto* lookup = como<ui::LookupBox>(w);
        // The key is read only while the lookup shows text; a blank display gives -1 whatever the
        // key.
        return lookup->displayText().trimmed().isEmpty() ? -1 : lookup->key();
    }
    case Tipo::Combo:
        if (regra == Regra::Codigo) {
            const QString codigo = codigo_item(como<QComboBox>(w)->currentText());
            // Codigo writes the code part, or null when the current text has none, as with an
            // empty combo.
            return codigo.isEmpty() ? QVariant() : QVariant(codigo);
        }
        return como<QComboBox>(w)->currentText().trimmed();
    case Tipo::Documento:
        return como<ui::DocNumberEdit>(w)->docText();
    case Tipo::Data: {
        const QDate data = como<ui::DateEdit>(w)->date();
        // An invalid date, such as an empty field, is written as null.
        return data.isValid() ? QVariant(data) : QVariant();
    }
    case Tipo::Mascara:
        return como<ui::MaskEdit>(w)->maskedText();
    case Tipo::Numero:
        return como<ui::NumberEdit>(w)->value();
    case Tipo::Texto: {
        const QString texto = como<QLineEdit>(w)->text();
        if (regra == Regra::Inteiro)
            return texto.toInt();
        if (regra == Regra::InteiroOuNulo) {
            bool ok = false;
            const int n = texto.trimmed().toInt(&ok);
            return ok ? QVariant(n) : QVariant();
        }
        // Aparado trims; PorTipo keeps the text exactly as typed.
        return regra == Regra::Aparado ? texto.trimmed() : texto;
    }
    case Tipo::Marca:
        // A check box is written as "S" or "N".
        return QString(como<QCheckBox>(w)->isChecked() ? "S" : "N");
    case Tipo::SpinInteiro:
        return como<QSpinBox>(w)->value();
    case Tipo::SpinReal:
        return como<QDoubleSpinBox>(w)->value();
    case Tipo::Memo:
        // Multiline text goes out wrapped in fb::TextBlob.
        return QVariant::fromValue(fb::TextBlob{como<QPlainTextEdit>(w)->toPlainText()});
    case Tipo::Rico:
        return QVariant::fromValue(fb::TextBlob{como<QTextEdit>(w)->toPlainText()});
    case Tipo::Nenhum:
        break;
    }
    return {};
}

} // namespace

void limpa(QWidget* campo)
{
    // Skips a widget that lives inside a combo or spin box, such as the line edit of an editable
    // combo, so it is not cleared apart from its owner.
    QWidget* dono = campo->parentWidget();
    if (qobject_cast<QComboBox*>(dono) || qobject_cast<QAbstractSpinBox*>(dono))
        return;
    esvazia(campo, tipo(campo), Regra::PorTipo);
}

void Tabela::acrescenta(const QList<Vinculo>& vinculos)
{
    for (const Vinculo& v : vinculos) {
        const Tipo t = v.campo ? tipo(v.campo) : Tipo::Nenhum;
        // Any kind takes PorTipo. Each other rule is accepted only on its own kind: Aparado,
        // Inteiro and InteiroOuNulo on plain text, NuloEmBranco on a number field, and Codigo on a
        // combo. A null widget is rejected.
        const bool aceita =
            t != Tipo::Nenhum
            && (v.regra == Regra::PorTipo
                || (t == Tipo::Texto
                    && (v.regra == Regra::Aparado || v.regra == Regra::Inteiro || v.regra == Regra::InteiroOuNulo))
                || (t == Tipo::Numero && v.regra == Regra::NuloEmBranco)
                || (t == Tipo::Combo && v.regra == Regra::Codigo));
        // The throw stops the loop, but the bindings before the bad one are already kept.
        if (!aceita)
            throw std::invalid_argument(
                QStringLiteral("Column %1: no rule reads or writes widget %2 (%3) that way.")
                    .arg(v.coluna, v.campo ? v.campo->objectName() : QStringLiteral("null"),
                         v.campo ? QString::fromLatin1(v.campo->metaObject()->className()) : QString())
                    .toStdString());
        m_vinculos << v;
    }
}

void Tabela::carrega(fb::Query& registro) const
{
    for (const Vinculo& v : m_vinculos)
        mostra(v.campo, v.regra, registro, v.coluna);
}

void Tabela::preenche(fb::Query& escrita) const
{
    const QStringList nomes = escrita.paramNames();
    for (const Vinculo& v : m_vinculos) {
        // Parameter names are matched ignoring case. A missing one throws before it is set, but
        // the earlier parameters are already set.
        if (!nomes.contains(v.coluna, Qt::CaseInsensitive))
            throw fb::Error(QStringLiteral("A instrução %1 não tem o parâmetro %2.").arg(escrita.name(), v.coluna));
        escrita.setParam(v.coluna, valor(v.campo, v.regra));
    }
}

void Tabela::limpa() const
{
    // Each binding is emptied under its own rule, so NuloEmBranco fields go blank rather than 0.
    for (const Vinculo& v : m_vinculos)
        esvazia(v.campo, tipo(v.campo), v.regra);
}

} // namespace campos
