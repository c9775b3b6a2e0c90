#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace Core {

struct Direction;

// A variety name the interface may show: a trimmed, non-empty string of at most
// 80 code points without control, format or private characters or angle brackets.
bool validVarietyName(const QJsonValue &value);

// The language variety record {"language", "locale", "name", "english_name"} of
// a "sarvel.source" event, when the event holds a usable one for this locale.
std::optional<QVariantMap> varietyRecord(const QJsonObject &event, const QString &interfaceLanguage);

// The accepted result of an image translation.
struct ImageResult
{
    QList<QString> translations; // one per block, in block order
    QString detected;
    QString target;
};

// The checked result of a finished image-translation output, or nothing.
std::optional<ImageResult> imageResult(const QByteArray &output, const Direction &direction,
                                       const QList<QString> &blocks);

// The insight result record of a finished insight output, or nothing.
std::optional<QVariantMap> insightResult(const QByteArray &output, const QJsonObject &insight);

// The "details" member of a word-details answer.
bool validInsightDetails(const QJsonValue &value);

} // namespace Core
