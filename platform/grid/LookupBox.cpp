#include "platform/grid/LookupBox.h"

#include "platform/fb/Fb.h"
#include "platform/grid/CellText.h"
#include "platform/grid/LookupModel.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QListView>
#include <QProxyStyle>
#include <QScreen>
#include <algorithm>
#include <numeric>

namespace ui {

namespace {

// Styles that open a combo's list as a menu over the box (Fusion among them) measure
// every entry on each opening and ignore the visible-row count; a lookup list drops below.
class DropDownStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* dropDownStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new DropDownStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent), m_model(new LookupModel(this))
{
    setStyle(dropDownStyle());
    setEditable(false);
    setModel(m_model);
    // Measuring every entry for the size hint would cost a pass over 50,000 names.
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    setFocusPolicy(Qt::StrongFocus);
    setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_populating)
            updateKey();
    });
    connect(this, &QComboBox::activated, this, [this] {
        m_pendingKey.reset();
        emit chosen();
    });
}

void LookupBox::setSource(fb::Query* query, const QString& keyField, const QString& displayField)
{
    for (const auto& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_query = query;
    m_keyField = keyField;
    m_displayField = displayField;
    m_inStep = false;
    if (query) {
        m_links << connect(query, &fb::Query::opened, this, &LookupBox::reload)
                << connect(query, &fb::Query::aboutToClose, this, [this] { m_inStep = false; });
    }
    if (query && query->isOpen()) {
        reload();
    } else {
        m_populating = true;
        m_model->clear();
        setCurrentIndex(-1);
        m_populating = false;
        m_listWidth = -1;
        updateKey();
    }
}

void LookupBox::reload()
{
    const int wanted = m_pendingKey.value_or(m_key);
    m_pendingKey.reset();
    QStringList texts;
    QList<int> keys;
    bool ok = false;
    if (m_query && m_query->isOpen()) {
        const int keyField = m_query->fieldIndex(m_keyField);
        const int displayField = m_query->fieldIndex(m_displayField);
        if (keyField < 0 || displayField < 0) {
            qWarning() << "LookupBox:" << m_query->name() << "has no field"
                       << (keyField < 0 ? m_keyField : m_displayField);
        } else {
            try {
                const int n = m_query->recordCount(); // the whole list, read once
                texts.reserve(n);
                keys.reserve(n);
                for (int row = 0; row < n; ++row) {
                    texts << cellText(m_query->cell(row, displayField));
                    keys << m_query->cell(row, keyField).toInt();
                }
                ok = true;
            } catch (const fb::Error& e) {
                qWarning() << "LookupBox:" << e.text();
                texts.clear();
                keys.clear();
            }
        }
    }
    m_populating = true;
    m_model->reset(std::move(texts), std::move(keys));
    setCurrentIndex(wanted == -1 ? -1 : m_model->rowOfKey(wanted));
    m_populating = false;
    m_inStep = ok;
    m_listWidth = -1;
    m_typed.clear();
    updateKey();
}

void LookupBox::showPopup()
{
    if (m_listWidth < 0) {
        // Measuring 50,000 names would delay the list; the longest by length decide.
        constexpr int kMeasured = 200;
        QList<int> rows(m_model->size());
        std::iota(rows.begin(), rows.end(), 0);
        if (rows.size() > kMeasured) {
            std::nth_element(rows.begin(), rows.begin() + kMeasured, rows.end(),
                             [this](int a, int b) { return m_model->text(a).size() > m_model->text(b).size(); });
            rows.resize(kMeasured);
        }
        const QFontMetrics metrics(view()->font());
        int widest = 0;
        for (const int row : std::as_const(rows))
            widest = qMax(widest, metrics.horizontalAdvance(m_model->text(row)));
        m_listWidth = widest + 2 * view()->frameWidth() + 2 * metrics.averageCharWidth()
                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view());
        if (const QScreen* s = screen())
            m_listWidth = qMin(m_listWidth, s->availableGeometry().width() * 2 / 3);
        view()->setMinimumWidth(m_listWidth);
    }
    QComboBox::showPopup();
}

void LookupBox::updateKey()
{
    const int row = currentIndex();
    const int k = row >= 0 ? m_model->key(row) : -1;
    if (k == m_key)
        return;
    m_key = k;
    emit keyChanged(k);
}

void LookupBox::setKey(int key)
{
    m_pendingKey.reset();
    const int row = key == -1 ? -1 : m_model->rowOfKey(key);
    if (row < 0 && key != -1 && !(m_query && m_query->isOpen()))
        m_pendingKey = key;
    setCurrentIndex(row);
    updateKey(); // setCurrentIndex is silent when the row does not change
}

QString LookupBox::displayText() const
{
    const int row = currentIndex();
    return row >= 0 ? m_model->text(row) : QString();
}

QVariant LookupBox::value(const QString& field) const
{
    const int row = currentIndex();
    if (row < 0 || !m_inStep || !m_query || !m_query->isOpen())
        return {};
    const int f = m_query->fieldIndex(field);
    if (f < 0) {
        qWarning() << "LookupBox:" << m_query->name() << "has no field" << field;
        return {};
    }
    return m_query->cell(row, f);
}

// Letters typed within the keyboard interval add up to one prefix; a letter repeated
// alone steps through the entries that start with it.
bool LookupBox::typeAhead(const QString& text)
{
    const QString candidate = m_typed + text;
    int row = -1;
    const bool repeated = candidate.size() > 1 && candidate.count(candidate[0]) == candidate.size();
    if (repeated)
        row = m_model->findPrefix(candidate.left(1), currentIndex() + 1);
    if (row < 0)
        row = m_model->findPrefix(candidate, 0);
    if (row < 0)
        return false;
    m_typed = candidate;
    m_typedClock.start();
    if (row != currentIndex()) {
        setCurrentIndex(row);
        emit activated(row);
    }
    return true;
}

void LookupBox::keyPressEvent(QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        m_typed.clear();
        setKey(-1);
        event->accept();
        return;
    }
    if (!m_typedClock.isValid() || m_typedClock.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    const QString text = event->text();
    const bool printable = mods == Qt::NoModifier && !text.isEmpty() && text[0].isPrint();
    // A space with nothing typed yet keeps its usual job of opening the list.
    if (printable && !(text == " " && m_typed.isEmpty())) {
        typeAhead(text); // a letter that matches nothing is ignored
        event->accept();
        return;
    }
    m_typed.clear();
    QComboBox::keyPressEvent(event);
}

void LookupBox::focusOutEvent(QFocusEvent* event)
{
    m_typed.clear();
    QComboBox::focusOutEvent(event);
}

// Scrolling a form must not change a lookup the pointer happens to pass over.
void LookupBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace ui
