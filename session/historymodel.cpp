#include "session/historymodel.h"

namespace {

// One entry in two lists: the same data, not merely equal text. An entry the
// session changed is a new map, so it shows as a changed row.
bool same(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != QMetaType::QVariantMap || b.typeId() != QMetaType::QVariantMap)
        return false;
    return static_cast<const QVariantMap *>(a.constData())->isSharedWith(*static_cast<const QVariantMap *>(b.constData()));
}

qsizetype find(const QVariantList &list, qsizetype from, const QVariant &entry)
{
    for (qsizetype i = from; i < list.size(); ++i) {
        if (same(list.at(i), entry))
            return i;
    }
    return -1;
}

} // namespace

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (role != EntryRole || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> HistoryModel::roleNames() const
{
    return {{EntryRole, QByteArrayLiteral("modelData")}};
}

// One pass over both lists: a row whose entry appears further on in the new
// list makes room for the new entries before it, a row whose entry is gone is
// removed, and a row matched by neither side takes the new entry in place.
void HistoryModel::setEntries(const QVariantList &entries)
{
    qsizetype row = 0;
    qsizetype next = 0;
    while (next < entries.size()) {
        if (row == m_rows.size()) {
            beginInsertRows({}, int(row), int(entries.size() - next + row - 1));
            for (; next < entries.size(); ++next, ++row)
                m_rows.append(entries.at(next));
            endInsertRows();
            break;
        }
        if (same(m_rows.at(row), entries.at(next))) {
            ++row;
            ++next;
            continue;
        }
        if (const qsizetype gone = find(m_rows, row + 1, entries.at(next)); gone >= 0) {
            beginRemoveRows({}, int(row), int(gone - 1));
            m_rows.remove(row, gone - row);
            endRemoveRows();
            continue;
        }
        if (const qsizetype found = find(entries, next + 1, m_rows.at(row)); found >= 0) {
            beginInsertRows({}, int(row), int(row + found - next - 1));
            for (; next < found; ++next, ++row)
                m_rows.insert(row, entries.at(next));
            endInsertRows();
            continue;
        }
        m_rows[row] = entries.at(next);
        emit dataChanged(index(int(row)), index(int(row)), {EntryRole});
        ++row;
        ++next;
    }
    if (row < m_rows.size()) {
        beginRemoveRows({}, int(row), int(m_rows.size() - 1));
        m_rows.remove(row, m_rows.size() - row);
        endRemoveRows();
    }
}
