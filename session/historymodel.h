#pragma once

#include <QAbstractListModel>
#include <QVariantList>

// The saved translations as rows for the history page. setEntries() compares
// the new list with the rows by shared entry data and reports only what
// changed (rows inserted, removed or changed), so the page rebuilds no
// delegate for an entry it already shows.
class HistoryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The single role: the whole entry, so delegates read it as `modelData`.
    enum Role { EntryRole = Qt::UserRole + 1 };

    explicit HistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QVariantList &entries);

private:
    QVariantList m_rows;
};
