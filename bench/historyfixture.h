#pragma once

// A full translation history for the benchmarks: 200 entries of about 40,000
// characters, close to the 8 MiB file limit.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace HistoryFixture {

constexpr int entries = 200;

// Mixed German text, so the JSON carries multi-byte characters as real entries do.
inline QString filler(int length, int seed)
{
    static const QString words = QStringLiteral("Können wir unser Treffen über die Brücke auf morgen verschieben? ");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += words;
    text.truncate(length);
    text.replace(0, 8, QString::number(seed).rightJustified(8, QLatin1Char('0')));
    return text;
}

inline QVariantMap entry(int seed, qint64 time)
{
    return {{QStringLiteral("source"), filler(4000, seed)},
            {QStringLiteral("output"), filler(35800, seed + 1)},
            {QStringLiteral("sourceLanguage"), QStringLiteral("auto")},
            {QStringLiteral("detected"), QStringLiteral("de")},
            {QStringLiteral("sourceVariety"), QVariantMap()},
            {QStringLiteral("target"), QStringLiteral("en-US")},
            {QStringLiteral("time"),
             QDateTime::fromMSecsSinceEpoch(time, Qt::UTC).toString(Qt::ISODate)}};
}

inline QVariantList fullHistory()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVariantList list;
    for (int i = 0; i < entries; ++i)
        list.append(entry(i, now - i * 1000));
    return list;
}

inline QByteArray json(const QVariantList &list)
{
    return QJsonDocument(QJsonArray::fromVariantList(list)).toJson(QJsonDocument::Compact);
}

} // namespace HistoryFixture
