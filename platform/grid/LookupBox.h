#pragma once
// A drop-down that shows one column of a lookup query and keeps another as the chosen
// key (a customer's name on screen, its code in the record). Not editable, so the key is
// always a row of the list: typing the first letters jumps to the matching entry, and
// Delete or Backspace leaves nothing chosen.

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <optional>

#include "platform/fb/Fb.h"

class QKeyEvent;

namespace ui {

class LookupModel;

class LookupBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent = nullptr);
    ~LookupBox() override;

    // The list is read again, whole, each time the query opens (once for every box over
    // the same query and columns); the chosen key is kept when it is still in the list.
    void setSource(fb::Query* query, const QString& keyField, const QString& displayField);
    // The same, but the list is read only when the box is first used (focused, dropped
    // down, typed into or given a key): a search box that stays empty costs nothing, and
    // a list frame opens without reading 50,000 customers.
    void setSourceOnDemand(fb::Query* query, const QString& keyField, const QString& displayField);
    fb::Query* source() const { return m_query; }

    int key() const { return m_key; } // -1 when nothing is chosen
    // -1, or a key not in the list, leaves nothing chosen. A key set before the query is
    // open is chosen when it opens.
    void setKey(int key);
    QString displayText() const; // empty when nothing is chosen
    // A field of the chosen row ("COMISSAO"); null when nothing is chosen or the query is closed.
    QVariant value(const QString& field) const;

    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
    int dropDownRows() const { return maxVisibleItems(); }

    LookupModel* lookupModel() const { return modelo(); }

    // Drops the list below the box, dropDownRows() high and wide enough for the longest
    // entries.
    void showPopup() override;
    void hidePopup() override;

signals:
    // The chosen key changed, by the user or the program.
    void keyChanged(int key);
    // The user picked an entry (from the list, with the arrows or by typing).
    void chosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LookupModel* modelo() const; // what the box shows: the source's list, or its own band
    LookupModel* fonte() const;  // the source's shared list
    // A long list's band grown or moved so that the key `key` (a move of the list's
    // cursor, at `row` of `rows` in sight) lands on the list's own row.
    void antesDeMover(int key, int row, int rows);
    // Runs f with the box's key kept: a band read anew loses the current row, which then
    // goes back to the key's row when the band holds it and to none otherwise, so that
    // what moves next starts from there.
    template <typename F>
    auto quieto(F f)
    {
        const bool was = m_populating;
        const int lidas = m_bandasLidas;
        m_populating = true;
        auto result = f();
        if (m_bandasLidas != lidas)
            volta_a_chave();
        m_populating = was;
        return result;
    }
    // Binds a source set on demand, once.
    void liga();
    // The list was read again: the box goes back to the key it had (or was waiting for).
    void relido();
    void updateKey();
    void volta_a_chave(); // the current row at the key's, when held
    // A printable key: letters typed within the keyboard interval add up to one prefix.
    // False for any other key (which ends the typing).
    bool digitado(QKeyEvent* event, bool naLista);
    bool typeAhead(const QString& text, bool naLista);

    std::unique_ptr<LookupModel> m_vazio; // the list without a source
    QPointer<LookupModel> m_model;        // shared with the other boxes over the source
    std::unique_ptr<LookupModel> m_band;  // the box's own band of a long list
    int m_bandasLidas = 0;                // times the band was read anew
    QPointer<fb::Query> m_query;
    QString m_keyField, m_displayField;
    QList<QMetaObject::Connection> m_links;
    int m_key = -1;
    std::optional<int> m_pendingKey;
    int m_wanted = -1; // the key to go back to while the list is read again
    bool m_populating = false;
    bool m_sobDemanda = false; // a source set on demand, not bound yet
    int m_listWidth = -1;      // widest entry, measured at the first drop-down after a reload
    QString m_typed;
    int m_typedFirst = -1; // the first row that starts with m_typed, when known
    QElapsedTimer m_typedClock; // since the last letter found, when keys carry no time
    quint64 m_typedAt = 0;      // the last key's time from the window system
};

} // namespace ui
