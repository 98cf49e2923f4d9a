#include "platform/grid/LookupModel.h"

#include "platform/grid/SearchText.h"

namespace ui {

LookupModel::LookupModel(QObject* parent) : QAbstractListModel(parent) {}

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
