/*
 * Checks JSON received from the service against strict shapes and sizes: variety events, image
 * translations and insight results. The result builders return either a complete record or
 * nothing, so a caller never gets half-checked data. Where an object's members are counted, the
 * count must match exactly, which refuses an unknown extra member as well as a missing one. The
 * functions share no changing state and can be called in any order.
 */
#include "core/replychecks.h"

#include "core/direction.h"
#include "core/languages.h"
#include "core/servicefailure.h"
#include "core/streamreaders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace Core {

namespace {

// Broken JSON and valid JSON that is not an object both give an empty object, which the callers
// then refuse by its member count.
QJsonObject parseObject(const QByteArray &output)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

// A string that is not blank after trimming and has at most `limit` code units.
bool filledString(const QJsonValue &value, qsizetype limit)
{
    if (!value.isString())
        return false;
    const QString text = value.toString();
    return text.size() <= limit && !text.trimmed().isEmpty();
}

// Unlike filledString, this accepts an empty or blank string.
bool boundedString(const QJsonValue &value, qsizetype limit)
{
    return value.isString() && value.toString().size() <= limit;
}

// An object with exactly the two given members, each a filled string.
bool stringPair(const QJsonValue &value, QLatin1String first, QLatin1String second, qsizetype limit)
{
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    // Two members in total, with both named ones filled, proves that there is no third. A missing
    // member reads as undefined and fails the string test.
    return object.size() == 2 && filledString(object.value(first), limit)
        && filledString(object.value(second), limit);
}

// The count is an upper limit, so an empty list passes.
bool pairList(const QJsonValue &value, qsizetype count, QLatin1String first, QLatin1String second,
              qsizetype limit)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    if (array.size() > count)
        return false;
    for (const QJsonValue &item : array) {
        if (!stringPair(item, first, second, limit))
            return false;
    }
    return true;
}

} // namespace

bool validVarietyName(const QJsonValue &value)
{
    // Matches angle brackets and the Unicode "other" category, which includes control and
    // invisible format characters.
    static const QRegularExpression forbidden(QStringLiteral("[\\p{C}<>]"));
    if (!value.isString())
        return false;
    const QString name = value.toString();
    // A name with outer blanks is refused, not trimmed.
    if (name.isEmpty() || name != name.trimmed())
        return false;
    // Counts code points, not code units: 80 characters outside the basic plane take 160 code
    // units and still pass.
    if (name.toUcs4().size() > 80)
        return false;
    return !forbidden.match(name).hasMatch();
}

std::optional<QVariantMap> varietyRecord(const QJsonObject &event, const QString &interfaceLanguage)
{
    const QString language = detectedLanguageValue(event.value(QLatin1String("detected_language")));
    if (language.isEmpty() || !supportedDetection(language))
        return std::nullopt;
    // A record whose locale is not the current interface language is dropped, since its name would
    // be labelled with the wrong locale.
    if (event.value(QLatin1String("locale")).toString() != interfaceLanguage)
        return std::nullopt;
    const QJsonValue variety = event.value(QLatin1String("variety"));
    if (!variety.isObject() || variety.toObject().size() != 2)
        return std::nullopt;
    const QJsonValue name = variety.toObject().value(QLatin1String("name"));
    const QJsonValue englishName = variety.toObject().value(QLatin1String("english_name"));
    if (!validVarietyName(name) || !validVarietyName(englishName))
        return std::nullopt;
    return QVariantMap{{QStringLiteral("language"), language},
                       {QStringLiteral("locale"), interfaceLanguage},
                       {QStringLiteral("name"), name.toString()},
                       {QStringLiteral("english_name"), englishName.toString()}};
}

std::optional<ImageResult> imageResult(const QByteArray &output, const Direction &direction,
                                       const QList<QString> &blocks)
{
    const QJsonObject object = parseObject(output);
    if (object.size() != 3)
        return std::nullopt;
    const QJsonValue detected = object.value(QLatin1String("detected_language"));
    const QJsonValue target = object.value(QLatin1String("target_language"));
    const QJsonValue items = object.value(QLatin1String("translations"));
    if (!detected.isString() || !languageTagShape(detected.toString())
        || !supportedDetection(detected.toString()))
        return std::nullopt;
    if (!target.isString() || !validLanguage(target.toString()))
        return std::nullopt;
    // The target is worked out again from the detected language, and the reply must agree with it;
    // a valid language that the direction does not lead to is refused.
    if (direction.route(detected.toString()) != target.toString())
        return std::nullopt;
    if (!items.isArray() || items.toArray().size() != blocks.size())
        return std::nullopt;

    ImageResult result{QList<QString>(blocks.size()), detected.toString(), target.toString()};
    // Items may come in any order. As there are as many items as blocks, refusing repeated and
    // out-of-range ids means that each block is filled exactly once: for three blocks the ids 2,
    // 0, 1 pass and 0, 0, 1 do not.
    QList<bool> seen(blocks.size(), false);
    for (const QJsonValue &item : items.toArray()) {
        if (!item.isObject() || item.toObject().size() != 2)
            return std::nullopt;
        const QJsonValue id = item.toObject().value(QLatin1String("id"));
        const QJsonValue text = item.toObject().value(QLatin1String("text"));
        if (!id.isDouble() || !boundedString(text, 100000))
            return std::nullopt;
        const double number = id.toDouble();
        // The range is tested before the conversion to an integer, which is undefined for values
        // that do not fit. The second test refuses fractions: 1.5 converts to 1 and differs.
        if (!(number >= 0 && number < blocks.size()) || number != qint64(number))
            return std::nullopt;
        const auto index = static_cast<qsizetype>(number);
        if (seen.at(index))
            return std::nullopt;
        seen[index] = true;
        result.translations[index] = text.toString();
    }
    // An empty translation is accepted only for a block that is itself blank.
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (!blocks.at(i).trimmed().isEmpty() && result.translations.at(i).trimmed().isEmpty())
            return std::nullopt;
    }
    return result;
}

bool validInsightDetails(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject details = value.toObject();
    // The five members are the two strings and three lists checked below. The strings and lists
    // may be empty, but an entry inside a list may not be blank.
    if (details.size() != 5)
        return false;
    if (!boundedString(details.value(QLatin1String("part_of_speech")), 400)
        || !boundedString(details.value(QLatin1String("pronunciation")), 400))
        return false;
    const QJsonValue forms = details.value(QLatin1String("forms"));
    if (!forms.isArray() || forms.toArray().size() > 6)
        return false;
    for (const QJsonValue &form : forms.toArray()) {
        if (!filledString(form, 400))
            return false;
    }
    return pairList(details.value(QLatin1String("senses")), 4, QLatin1String("meaning"),
                    QLatin1String("usage"), 1600)
        && pairList(details.value(QLatin1String("examples")), 3, QLatin1String("source"),
                    QLatin1String("translation"), 1600);
}

std::optional<QVariantMap> insightResult(const QByteArray &output, const QJsonObject &insight)
{
    const QJsonValue kind = insight.value(QLatin1String("kind"));
    const bool details = kind == QJsonValue(QStringLiteral("details"));
    const bool alternatives = kind == QJsonValue(QStringLiteral("alternatives"));
    const QJsonObject object = parseObject(output);
    // The kind "details" adds a third member to the explanation and the alternatives; other kinds
    // have just those two.
    if (object.size() != (details ? 3 : 2))
        return std::nullopt;
    if (!filledString(object.value(QLatin1String("explanation")), 8000))
        return std::nullopt;
    const QJsonValue list = object.value(QLatin1String("alternatives"));
    if (!list.isArray() || list.toArray().size() > 3)
        return std::nullopt;
    // The list has to be present for every kind, but may hold entries only when alternatives were
    // asked for.
    if (!alternatives && !list.toArray().isEmpty())
        return std::nullopt;
    if (details && !validInsightDetails(object.value(QLatin1String("details"))))
        return std::nullopt;
    // Starts with the translation the request already has, so an alternative that repeats it, or
    // one listed earlier, refuses the whole result.
    QList<QJsonValue> translations{insight.value(QLatin1String("translation"))};
    for (const QJsonValue &item : list.toArray()) {
        if (!item.isObject() || item.toObject().size() != 2)
            return std::nullopt;
        const QJsonObject alternative = item.toObject();
        const QJsonValue translation = alternative.value(QLatin1String("translation"));
        if (!filledString(alternative.value(QLatin1String("wording")), 2000)
            || !filledString(translation, 200000))
            return std::nullopt;
        if (translations.contains(translation))
            return std::nullopt;
        translations.append(translation);
    }
    // The object can be passed on as it is, because the counts above rule out members that were
    // not checked.
    return object.toVariantMap();
}

} // namespace Core
