/*
 * Answers translation requests from a small constant table instead of a service. mockLanguage
 * guesses the language of a text from word stems, and mockText looks the trimmed text up and
 * returns the column for the wanted target. Neither function keeps state or needs the other to
 * have run first.
 */
#include "core/mocktranslation.h"

#include <QStringList>

namespace Core {

namespace {

struct Example
{
    QString text;
    bool exact; // compared as written, else by the lower-case form
    QString english;
    QString german;
};

const QList<Example> &examples()
{
    // A row that is not exact must hold its text in lower case, because the input is lowered for
    // the comparison and the row is not: a key "Hallo Welt" would never match.
    static const QList<Example> table = {
        {QStringLiteral("Guten Morgen! Können wir unser Treffen auf morgen verschieben?"), true,
         QStringLiteral("Good morning! Can we move our meeting to tomorrow?"), QString()},
        {QStringLiteral("Good morning! Can we move our meeting to tomorrow?"), true, QString(),
         QStringLiteral("Guten Morgen! Können wir unser Treffen auf morgen verschieben?")},
        {QStringLiteral("hallo welt"), false, QStringLiteral("Hello world"), QString()},
        {QStringLiteral("hello world"), false, QString(), QStringLiteral("Hallo Welt")},
    };
    return table;
}

bool containsAny(const QString &text, const QStringList &stems)
{
    for (const QString &stem : stems) {
        if (text.contains(stem))
            return true;
    }
    return false;
}

} // namespace

QString mockLanguage(const QString &text)
{
    static const QStringList german = {QStringLiteral("guten"), QStringLiteral("übersetz"),
                                       QStringLiteral("morgen"), QStringLiteral("hallo"),
                                       QStringLiteral("danke")};
    static const QStringList english = {QStringLiteral("hello"), QStringLiteral("thank"),
                                        QStringLiteral("tomorrow"), QStringLiteral("morning")};
    const QString lower = text.toLower();
    // German stems are tested first, so a text with stems of both languages counts as German:
    // "hallo, good morning" gives "de".
    if (containsAny(lower, german))
        return QStringLiteral("de");
    if (containsAny(lower, english))
        return QStringLiteral("en");
    return QStringLiteral("und");
}

QString mockText(const QString &text, const QString &target)
{
    const QString trimmed = text.trimmed();
    // The prefix test lets regional tags such as "en-GB" share the English column.
    const bool english = target.startsWith(QLatin1String("en"));
    if (!english && !target.startsWith(QLatin1String("de")))
        return QString();
    for (const Example &example : examples()) {
        const bool match = example.exact ? trimmed == example.text : trimmed.toLower() == example.text;
        if (!match)
            continue;
        const QString &answer = english ? example.english : example.german;
        // An empty entry means the text already is in the target language.
        return answer.isEmpty() ? trimmed : answer;
    }
    return QString();
}

} // namespace Core
