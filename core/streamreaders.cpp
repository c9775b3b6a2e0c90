/*
 * Reads the JSON object the service writes as its output, both finished and while it is still
 * growing. validate() parses a complete output strictly, whereas partialDirection() and
 * partialTranslation() work on a prefix that no JSON parser would accept and cut or close it until
 * QJsonDocument can decode the piece they need. The scanning of names, separators and value units
 * is exposed as small helpers that partialTranslation() itself uses.
 */
#include "core/streamreaders.h"

#include "core/languages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace Core {

namespace {

// Parses `["` + bytes + `"]` style input: the bytes already start with the quote.
std::optional<QString> decodeString(const QByteArray &wrapped)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    // Exactly one string may come out, so input that closes its quote early and goes on with a
    // second element is refused.
    const QJsonArray array = document.array();
    if (array.size() != 1 || !array.at(0).isString())
        return std::nullopt;
    return array.at(0).toString();
}

QString decodeValue(QByteArray quoted)
{
    for (;;) {
        // The bytes hold the opening quote but no closing one, so `"Hal` is completed to `["Hal"]`
        // before parsing.
        std::optional<QString> text = decodeString('[' + quoted + "\"]");
        if (text) {
            // A high surrogate at the end is half a character whose other half may still be on its
            // way, so it is held back.
            if (!text->isEmpty() && text->back().isHighSurrogate())
                text->chop(1);
            return *text;
        }
        // A trailing escaped surrogate may lack its partner; drop it and retry.
        const qsizetype size = quoted.size();
        if (size < 7 || quoted.at(size - 6) != '\\' || quoted.at(size - 5) != 'u')
            return QString();
        quoted.chop(6);
    }
}

} // namespace

bool languageTagShape(const QString &tag)
{
    // Anchored at both ends, so the whole tag must match: "en-GB" passes, while "EN", "e" and
    // "en_GB" do not.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[a-z]{2,3})(?:-[A-Za-z0-9]{2,8})*")));
    return pattern.match(tag).hasMatch();
}

std::optional<TextResult> validate(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Together with the three string checks below, this count rules out additional members.
    if (object.size() != 3)
        return std::nullopt;
    const QJsonValue translation = object.value(QLatin1String("translation"));
    const QJsonValue detected = object.value(QLatin1String("detected_language"));
    const QJsonValue target = object.value(QLatin1String("target_language"));
    if (!translation.isString() || !detected.isString() || !target.isString())
        return std::nullopt;
    TextResult result{translation.toString(), detected.toString(), target.toString()};
    // The length is in UTF-16 units, not in characters as a reader would count them.
    if (result.translation.isEmpty() || result.translation.size() > 100000)
        return std::nullopt;
    if (!languageTagShape(result.detected) || !supportedDetection(result.detected))
        return std::nullopt;
    if (!validLanguage(result.target))
        return std::nullopt;
    return result;
}

std::optional<std::pair<QString, QString>> directionHead(QByteArrayView head)
{
    QByteArray trimmed = head.trimmed().toByteArray();
    if (trimmed.isEmpty() || !trimmed.endsWith(','))
        return std::nullopt;
    // The head stops after the comma that precedes the translation's name. Replacing that comma
    // with a brace turns `{"detected_language":"de","target_language":"en",` into a complete
    // object.
    trimmed.back() = '}';
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.size() != 2)
        return std::nullopt;
    const QJsonValue detected = object.value(QLatin1String("detected_language"));
    const QJsonValue target = object.value(QLatin1String("target_language"));
    if (!detected.isString() || !languageTagShape(detected.toString()))
        return std::nullopt;
    if (!target.isString() || !validLanguage(target.toString()))
        return std::nullopt;
    return std::make_pair(detected.toString(), target.toString());
}

std::optional<std::pair<QString, QString>> partialDirection(const QByteArray &output)
{
    // The closing quote is part of the search, so "translations", the name used in the second
    // attempt, is not found by the first.
    qsizetype at = output.indexOf("\"translation\"");
    if (at < 0)
        at = output.indexOf("\"translations\"");
    if (at < 0)
        return std::nullopt;
    return directionHead(QByteArrayView(output).first(at));
}

std::optional<QString> decodeMemberName(QByteArrayView quoted)
{
    return decodeString('[' + quoted.toByteArray() + ']');
}

QString partialTranslation(const QByteArray &output)
{
    const char *const begin = output.constData();
    const char *const end = begin + output.size();
    const qsizetype brace = output.indexOf('{');
    if (brace < 0)
        return QString();
    const char *at = begin + brace + 1;
    const auto skipSeparators = [&] {
        while (at < end && outputSeparator(*at))
            ++at;
    };
    for (;;) {
        skipSeparators();
        if (at >= end || *at != '"')
            return QString();
        const char *nameStart = at++;
        bool nameClosed = false;
        while (at < end) {
            if (*at == '\\') {
                // Steps over the escaped byte too, so an escaped quote does not end the name. With
                // only the backslash left it goes to the end rather than past it.
                at = end - at < 2 ? end : at + 2;
                continue;
            }
            if (*at == '"') {
                ++at;
                nameClosed = true;
                break;
            }
            ++at;
        }
        // A name still without its closing quote fails to decode, and the result is "" until more
        // bytes arrive.
        const char *nameEnd = nameClosed ? at : end;
        const std::optional<QString> name = decodeMemberName(QByteArrayView(nameStart, nameEnd));
        if (!name)
            return QString();
        skipSeparators();
        if (at >= end || *at != ':')
            return QString();
        ++at;
        skipSeparators();
        // Only string values can be stepped over; a number, array or object ahead of the
        // translation gives "".
        if (at >= end || *at != '"')
            return QString();
        const char *valueStart = at++;
        bool valueClosed = false;
        while (at < end) {
            if (*at == '"') {
                valueClosed = true;
                break;
            }
            const qsizetype length = outputUnitLength(at, end);
            // Stops in front of a unit that has not fully arrived, so decodeValue() receives whole
            // units only. If just the first of the two bytes of "é" is there, the length is 2, one
            // byte is left and the value ends before it.
            if (end - at < length)
                break;
            at += length;
        }
        // The slice starts at the opening quote and leaves out the closing one, the form
        // decodeValue() expects whether or not the value is finished.
        if (*name == QLatin1String("translation"))
            return decodeValue(QByteArray(valueStart, at - valueStart));
        if (!valueClosed)
            return QString();
        ++at;
    }
}

bool outputSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

qsizetype outputUnitLength(const char *at, const char *end)
{
    const auto c = static_cast<unsigned char>(*at);
    // A backslash as the last byte reports 2, more than is left, which makes the caller wait for
    // the rest of the escape.
    if (c == '\\')
        return (at + 1 < end && at[1] == 'u') ? 6 : 2;
    // The lead byte tells the length: 0xC3 masked with 0xE0 is 0xC0, so two bytes; 0xE2 masked
    // with 0xF0 is 0xE0, so three. The order matters, because the last test alone would match
    // every non-ASCII byte.
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if (c & 0x80)
        return 4;
    return 1;
}

} // namespace Core
