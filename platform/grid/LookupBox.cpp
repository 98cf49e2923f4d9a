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
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <limits>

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

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent), m_vazio(std::make_unique<LookupModel>())
{
    setStyle(dropDownStyle());
    setEditable(false);
    setModel(m_vazio.get());
    // Measuring every entry for the size hint would cost a pass over 50,000 names.
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // One height for every row: the view never asks for the last row to size the list.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    // A long list's band grows upwards as the list is scrolled to its top (downwards the
    // view asks the model itself), and the keys that move the list's cursor reach the
    // list's own rows.
    view()->installEventFilter(this);
    connect(view()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_band || m_populating || !view()->isVisible() || value != view()->verticalScrollBar()->minimum())
            return;
        if (const int added = m_band->fetchBefore(); added > 0)
            view()->scrollTo(m_band->index(added, 0), QAbstractItemView::PositionAtTop);
    });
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

LookupBox::~LookupBox() = default;

LookupModel* LookupBox::modelo() const
{
    return m_band ? m_band.get() : fonte();
}

LookupModel* LookupBox::fonte() const
{
    return m_model ? m_model.data() : m_vazio.get();
}

void LookupBox::setSourceOnDemand(fb::Query* query, const QString& keyField, const QString& displayField)
{
    setSource(nullptr, keyField, displayField);
    m_query = query;
    m_sobDemanda = query != nullptr;
}

void LookupBox::liga()
{
    if (!m_sobDemanda)
        return;
    m_sobDemanda = false;
    const int key = m_key;
    setSource(m_query, m_keyField, m_displayField);
    if (key != -1)
        setKey(key);
}

void LookupBox::setSource(fb::Query* query, const QString& keyField, const QString& displayField)
{
    m_sobDemanda = false;
    for (const auto& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_query = query;
    m_keyField = keyField;
    m_displayField = displayField;
    m_wanted = m_pendingKey.value_or(m_key);
    m_pendingKey.reset();
    m_populating = true;
    m_model = query ? LookupModel::shared(query, keyField, displayField) : nullptr;
    if (!query)
        m_vazio->clear();
    const std::unique_ptr<LookupModel> band = std::move(m_band);
    setModel(fonte());
    // Reading the list again resets the model under every box that shows it; each box
    // then goes back to its own key.
    m_links << connect(fonte(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_wanted = m_pendingKey.value_or(m_key);
        m_pendingKey.reset();
        m_populating = true;
    }) << connect(fonte(), &QAbstractItemModel::modelReset, this, &LookupBox::relido);
    relido();
}

void LookupBox::relido()
{
    m_populating = true;
    // A long list is shown through a band of the box's own, anchored at its key.
    if (std::unique_ptr<LookupModel> band = fonte()->band()) {
        setModel(band.get());
        connect(band.get(), &QAbstractItemModel::modelReset, this, [this] { ++m_bandasLidas; });
        m_band = std::move(band);
    } else if (m_band) {
        setModel(fonte());
        m_band.reset();
    }
    LookupModel* m = modelo();
    const int row = m_wanted == -1 ? -1 : m->rowOfKey(m_wanted);
    // A key the list does not hold yet waits for the query to open.
    if (row < 0 && m_wanted != -1 && !m->inStep())
        m_pendingKey = m_wanted;
    setCurrentIndex(row);
    m_populating = false;
    m_listWidth = -1;
    m_typed.clear();
    updateKey();
}

void LookupBox::showPopup()
{
    liga();
    if (m_listWidth < 0) {
        // Measuring 50,000 names would delay the list; the longest by length of those in
        // memory decide.
        constexpr int kMeasured = 200;
        modelo()->text(qMax(0, currentIndex())); // the rows the list opens at
        QList<int> rows = modelo()->rowsRead();
        if (rows.size() > kMeasured) {
            std::nth_element(rows.begin(), rows.begin() + kMeasured, rows.end(),
                             [this](int a, int b) { return modelo()->text(a).size() > modelo()->text(b).size(); });
            rows.resize(kMeasured);
        }
        const QFontMetrics metrics(view()->font());
        int widest = 0;
        for (const int row : std::as_const(rows))
            widest = qMax(widest, metrics.horizontalAdvance(modelo()->text(row)));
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
    const int k = row >= 0 ? modelo()->key(row) : -1;
    if (k == m_key)
        return;
    m_key = k;
    if (m_band)
        m_band->pin(k);
    emit keyChanged(k);
}

void LookupBox::volta_a_chave()
{
    setCurrentIndex(m_key == -1 ? -1 : modelo()->heldRowOfKey(m_key));
}

void LookupBox::setKey(int key)
{
    if (key != -1)
        liga();
    m_pendingKey.reset();
    const int row = key == -1 ? -1 : quieto([&] { return modelo()->rowOfKey(key); });
    if (row < 0 && key != -1 && !(m_query && m_query->isOpen()))
        m_pendingKey = key;
    setCurrentIndex(row);
    updateKey(); // setCurrentIndex is silent when the row does not change
}

QString LookupBox::displayText() const
{
    const int row = currentIndex();
    return row >= 0 ? modelo()->text(row) : QString();
}

QVariant LookupBox::value(const QString& field) const
{
    const int row = currentIndex();
    if (row < 0 || !modelo()->inStep() || !m_query)
        return {};
    return modelo()->value(row, field);
}

// Letters typed within the keyboard interval add up to one prefix; a letter repeated
// alone steps through the entries that start with it.
bool LookupBox::typeAhead(const QString& text, bool naLista)
{
    // In the open list the letters move the list's cursor; in the box they choose.
    const int atual = naLista ? view()->currentIndex().row() : currentIndex();
    const QString candidate = m_typed + text;
    int row = -1;
    bool first = false;
    const bool goesOn = !m_typed.isEmpty() && m_typedFirst == atual && atual >= 0;
    const bool repeated = candidate.size() > 1 && candidate.count(candidate[0]) == candidate.size();
    if (repeated)
        row = quieto([&] { return modelo()->findPrefix(candidate.left(1), atual + 1); });
    if (row < 0) {
        // No row before the first one starting with the letters typed so far can start
        // with one more: the search goes on from there, not from the list's first row.
        row = quieto([&] { return modelo()->findPrefix(candidate, goesOn ? atual : -1); });
        first = true;
    }
    if (row < 0)
        return false;
    m_typed = candidate;
    m_typedFirst = first ? row : -1;
    if (naLista) {
        const QModelIndex index = model()->index(row, modelColumn());
        view()->setCurrentIndex(index);
        view()->scrollTo(index, QAbstractItemView::PositionAtCenter);
    } else if (row != currentIndex()) {
        setCurrentIndex(row);
        emit activated(row);
    }
    m_typedClock.start();
    return true;
}

bool LookupBox::digitado(QKeyEvent* event, bool naLista)
{
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // The pause that starts a new search is the clerk's: between the keys' own times when
    // the window system gives them, so that the time the form takes to follow a choice
    // (a list filtered by the customer chosen) does not cut the typing short.
    const quint64 at = event->timestamp();
    const qint64 pause = at != 0 && m_typedAt != 0 ? qint64(at - m_typedAt)
                         : m_typedClock.isValid()  ? m_typedClock.elapsed()
                                                   : std::numeric_limits<qint64>::max();
    if (pause > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_typedAt = at;
    const QString text = event->text();
    const bool printable = mods == Qt::NoModifier && !text.isEmpty() && text[0].isPrint();
    // A space with nothing typed yet keeps its usual job (opening the list, choosing in it).
    if (printable && !(text == " " && m_typed.isEmpty())) {
        typeAhead(text, naLista); // a letter that matches nothing is ignored
        event->accept();
        return true;
    }
    m_typed.clear();
    return false;
}

void LookupBox::keyPressEvent(QKeyEvent* event)
{
    liga();
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        // Shift for a capital letter is part of the typing, not the end of it.
        QComboBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods == Qt::NoModifier && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        m_typed.clear();
        setKey(-1);
        event->accept();
        return;
    }
    if (digitado(event, false))
        return;
    if (mods == Qt::NoModifier)
        antesDeMover(event->key(), currentIndex(), 1);
    QComboBox::keyPressEvent(event);
}

void LookupBox::antesDeMover(int key, int row, int rows)
{
    if (!m_band)
        return;
    LookupModel* m = m_band.get();
    switch (key) {
    case Qt::Key_Home:
        quieto([m] { m->toTop(); return 0; });
        break;
    case Qt::Key_End:
        quieto([m] { m->toBottom(); return 0; });
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        for (int step = key == Qt::Key_Up ? 1 : rows; row >= 0 && row - step < 0 && !m->atTop();) {
            const int added = m->fetchBefore();
            if (added == 0)
                break;
            row += added;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        if (row >= 0)
            m->reach(row + (key == Qt::Key_Down ? 1 : rows));
        break;
    default:
        break;
    }
}

bool LookupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::KeyPress && m_band) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Typing in the open list searches the whole list, not the band the view holds.
        if (digitado(key, true))
            return true;
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const int height = qMax(1, view()->sizeHintForRow(0));
            antesDeMover(key->key(), view()->currentIndex().row(), qMax(1, view()->viewport()->height() / height));
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void LookupBox::hidePopup()
{
    QComboBox::hidePopup();
    // A list moved to its top or end and closed without a choice goes back to the key;
    // a choice made with Enter or a click arrives after the list hides.
    if (m_band && m_key != -1 && currentIndex() < 0)
        QTimer::singleShot(0, this, [this] {
            if (!m_band || m_key == -1 || currentIndex() >= 0)
                return;
            const int row = quieto([this] { return m_band->rowOfKey(m_key); });
            quieto([&] {
                setCurrentIndex(row);
                return 0;
            });
        });
}

void LookupBox::focusInEvent(QFocusEvent* event)
{
    liga();
    QComboBox::focusInEvent(event);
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
