#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace Core {

// A finished text translation as the service wrote it.
struct TextResult
{
    QString translation;
    QString detected;
    QString target;
};

// The checked result of a finished text-translation output, or nothing.
std::optional<TextResult> validate(const QByteArray &json);

// Detected and target language at the head of an unfinished output, known as
// soon as the name of the translation member has arrived after exactly the two
// language members.
std::optional<std::pair<QString, QString>> partialDirection(const QByteArray &output);

// The translation written so far in an unfinished output, without an escape
// sequence or character that has not fully arrived; "" when it cannot be read.
QString partialTranslation(const QByteArray &output);

// Matches a detected language tag: "de", "en-GB", "zh-Hant-HK".
bool languageTagShape(const QString &tag);

// The direction at the head of an output, given the bytes before the name of the
// translation member.
std::optional<std::pair<QString, QString>> directionHead(QByteArrayView head);

// Whether a member name of the output, from its opening quote to its closing
// quote (or the end when unfinished), decodes to the given name.
std::optional<QString> decodeMemberName(QByteArrayView quoted);

// White space or a comma between the members of an output.
bool outputSeparator(char c);

// Length of the value unit starting at the byte: an escape sequence, one UTF-8
// character or one byte.
qsizetype outputUnitLength(const char *at, const char *end);

} // namespace Core
