// The history page's rows: a new list of entries turns into the row changes
// that lead from the old one to it (inserted, removed, changed), never a reset.
#include "session/historymodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each call builds a map with data of its own, while copies of one returned value share it; the
// tests use this to tell an untouched entry from a rebuilt one with the same source.
QVariant entry(const QString &source)
{
    return QVariantMap{{QStringLiteral("source"), source}};
}

// The rows' sources, read through the model's one role.
QStringList sources(const HistoryModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list.append(model.data(model.index(row), HistoryModel::EntryRole).toMap().value("source").toString());
    return list;
}

// Each change as "+row,count", "-row,count" or "~row".
QStringList changes(const QSignalSpy &inserted, const QSignalSpy &removed, const QSignalSpy &changed,
                    const QList<int> &order)
{
    QStringList list;
    int i = 0, r = 0, c = 0;
    // Each spy keeps only its own sequence, so order (0 inserted, 1 removed, 2 changed) says which
    // spy to read next, and i, r and c step through them.
    for (const int kind : order) {
        if (kind == 0) {
            const QList<QVariant> args = inserted.at(i++);
            // Arguments 1 and 2 are the first and last row, both inclusive: rows 0 to 1 become
            // +0,2.
            list.append(QStringLiteral("+%1,%2").arg(args.at(1).toInt()).arg(args.at(2).toInt() - args.at(1).toInt() + 1));
        } else if (kind == 1) {
            const QList<QVariant> args = removed.at(r++);
            list.append(QStringLiteral("-%1,%2").arg(args.at(1).toInt()).arg(args.at(2).toInt() - args.at(1).toInt() + 1));
        } else {
            // Only the first row of the changed range is written, so two changed rows read ~0 and
            // ~1 when each is signalled separately.
            list.append(QStringLiteral("~%1").arg(changed.at(c++).at(0).toModelIndex().row()));
        }
    }
    return list;
}

} // namespace

class HistoryModelTest : public QObject
{
    Q_OBJECT

private slots:
    void newListBecomesRowChanges_data()
    {
        // Letters are the old entries (shared data); a digit is a new entry
        // and "X'" an entry the session changed (a new map for the same row).
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("first entries") << "" << "1 2" << QStringList{"+0,2"};
        QTest::addRow("recording") << "a b c" << "1 a b c" << QStringList{"+0,1"};
        // Rows are counted as the list stands at that step: after the insertion it is 1 a b c, so
        // the dropped c is at row 3.
        QTest::addRow("recording into a full list") << "a b c" << "1 a b" << QStringList{"+0,1", "-3,1"};
        QTest::addRow("delete in the middle") << "a b c d" << "a c d" << QStringList{"-1,1"};
        // Removing b leaves a c d e, which puts d at row 2.
        QTest::addRow("delete two apart") << "a b c d e" << "a c e" << QStringList{"-1,1", "-2,1"};
        QTest::addRow("changed entry") << "a b c" << "a b' c" << QStringList{"~1"};
        QTest::addRow("clear") << "a b c" << "" << QStringList{"-0,3"};
        QTest::addRow("same list") << "a b c" << "a b c" << QStringList{};
        QTest::addRow("reloaded") << "a b" << "a' b'" << QStringList{"~0", "~1"};
        QTest::addRow("recording after a delete") << "a b c" << "1 a c" << QStringList{"+0,1", "-2,1"};
    }

    void newListBecomesRowChanges()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QStringList, expected);

        QHash<QString, QVariant> made;
        // Turns names into entries. A plain name is made once and reused, so a letter in both
        // lists shares its data; a name ending in ' is built afresh, so b' has the content of b
        // but not its data.
        const auto list = [&made](const QString &names) {
            QVariantList entries;
            for (const QString &name : names.split(' ', Qt::SkipEmptyParts)) {
                if (name.endsWith('\''))
                    entries.append(entry(name.chopped(1)));
                else
                    entries.append(made.contains(name) ? made.value(name) : made.insert(name, entry(name)).value());
            }
            return entries;
        };

        HistoryModel model;
        // Attached to the empty model so that it watches both setEntries calls; a broken model
        // rule is reported as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The old list goes in before the spies exist, so its own insertions are not recorded.
        model.setEntries(list(before));
        QList<int> order;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        connect(&model, &QAbstractItemModel::rowsInserted, this, [&order] { order.append(0); });
        connect(&model, &QAbstractItemModel::rowsRemoved, this, [&order] { order.append(1); });
        connect(&model, &QAbstractItemModel::dataChanged, this, [&order] { order.append(2); });

        const QVariantList target = list(after);
        model.setEntries(target);
        QCOMPARE(changes(inserted, removed, changed, order), expected);
        QCOMPARE(reset.count(), 0);
        // The right signals are not enough: the rows must also read as the new list, in its order.
        QStringList names;
        for (const QVariant &value : target)
            names.append(value.toMap().value("source").toString());
        QCOMPARE(sources(model), names);
    }

    void rowsExposeTheEntryAsModelData()
    {
        HistoryModel model;
        model.setEntries({entry("a")});
        // QML delegates reach a role by its name, so renaming it would break those that read the
        // entry as modelData.
        QCOMPARE(model.roleNames().value(HistoryModel::EntryRole), QByteArray("modelData"));
        QCOMPARE(model.data(model.index(0), HistoryModel::EntryRole).toMap().value("source").toString(), QString("a"));
        QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
    }
};

QTEST_GUILESS_MAIN(HistoryModelTest)

#include "tst_historymodel.moc"
