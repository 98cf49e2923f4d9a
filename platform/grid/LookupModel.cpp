#include "platform/grid/LookupModel.h"

#include "platform/fb/Fb.h"
#include "platform/grid/CellText.h"
#include "platform/grid/SearchText.h"

#include <QDebug>

namespace ui {

LookupModel::LookupModel(QObject* parent) : QAbstractListModel(parent) {}

LookupModel* LookupModel::shared(fb::Query* query, const QString& keyField, const QString& displayField)
{
    const QString name = keyField.toUpper() + '|' + displayField.toUpper();
    if (auto* m = query->findChild<LookupModel*>(name, Qt::FindDirectChildrenOnly))
        return m;
    auto* m = new LookupModel(query);
    m->setObjectName(name);
    m->m_query = query;
    m->m_keyField = keyField;
    m->m_displayField = displayField;
    connect(query, &fb::Query::opened, m, &LookupModel::load);
    if (query->isOpen())
        m->load();
    return m;
}

bool LookupModel::inStep() const
{
    return m_loaded && m_query && m_query->isOpen();
}

void LookupModel::load()
{
    QStringList texts;
    QList<int> keys;
    m_loaded = false;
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
            m_loaded = true;
        } catch (const fb::Error& e) {
            qWarning() << "LookupBox:" << e.text();
            texts.clear();
            keys.clear();
        }
    }
    reset(std::move(texts), std::move(keys));
}

void LookupModel::reset(QStringList texts, QList<int> keys)
{
    beginResetModel();
    m_texts = std::move(texts);
    m_keys = std::move(keys);
    m_rowOfKey.clear();
    m_rowOfKey.reserve(m_keys.size());
    for (int row = int(m_keys.size()) - 1; row >= 0; --row)
        m_rowOfKey.insert(m_keys[row], row); // backwards, so a repeated key keeps its first row
    m_folded.clear();
    endResetModel();
}

int LookupModel::findPrefix(const QString& typed, int from) const
{
    const int n = size();
    if (n == 0 || typed.isEmpty())
        return -1;
    if (m_folded.size() != n) {
        m_folded.clear();
        m_folded.reserve(n);
        for (const QString& t : m_texts)
            m_folded << searchFold(t);
    }
    const QString needle = searchFold(typed);
    from = qBound(0, from, n - 1);
    for (int i = 0; i < n; ++i) {
        const int row = (from + i) % n;
        if (m_folded[row].startsWith(needle))
            return row;
    }
    return -1;
}

int LookupModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : size();
}

QVariant LookupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_texts[index.row()];
    if (role == KeyRole)
        return m_keys[index.row()];
    return {};
}

} // namespace ui
