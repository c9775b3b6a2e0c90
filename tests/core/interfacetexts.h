#pragma once

// Collects the English interface texts straight from the sources, so that a text
// added anywhere is looked for in the catalogs without a list to keep up to date:
// every Strings.t("…", "…"[, "context"]) in the QML files, every English/German pair of the
// Strings tables, and the pairs the back ends pass to their own look-ups
// (uiText, label, Localization::text).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace InterfaceTexts {

struct Text
{
    QString english;
    QString where; // file:line, for the failure message
};

// Reads a quoted literal whose opening quote is at `at`; leaves `at` after the
// closing quote. Escapes are decoded as C++ and JavaScript both write them.
inline bool readQuoted(const QString &source, qsizetype &at, QString *text)
{
    const QChar quote = source.at(at);
    QString value;
    for (qsizetype i = at + 1; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == quote) {
            at = i + 1;
            if (text)
                *text = value;
            return true;
        }
        if (c == QLatin1Char('\n'))
            return false;
        if (c != QLatin1Char('\\') || i + 1 >= source.size()) {
            value.append(c);
            continue;
        }
        const QChar e = source.at(++i);
        switch (e.unicode()) {
        case 'n': value.append(QLatin1Char('\n')); break;
        case 't': value.append(QLatin1Char('\t')); break;
        case 'r': value.append(QLatin1Char('\r')); break;
        case 'u':
            if (i + 4 < source.size()) {
                bool ok = false;
                const ushort code = source.mid(i + 1, 4).toUShort(&ok, 16);
                if (ok) {
                    value.append(QChar(code));
                    i += 4;
                    break;
                }
            }
            value.append(e);
            break;
        default: value.append(e); break; // \" \' \\ and the rest stand for themselves
        }
    }
    return false;
}

// Splits the argument list that opens at `open` ("(" or "[") into its top-level
// arguments, stepping over nested brackets and string literals.
inline QStringList arguments(const QString &source, qsizetype open)
{
    QStringList parts;
    QString current;
    int depth = 0;
    for (qsizetype i = open + 1; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            qsizetype end = i;
            if (!readQuoted(source, end, nullptr))
                return {};
            current += source.mid(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (depth == 0) {
                parts.append(current.trimmed());
                return parts;
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
            continue;
        }
        current.append(c);
    }
    return {};
}

// The text of an argument that is nothing but a string literal: a quoted literal,
// adjacent C++ literals, or one wrapped in QStringLiteral and its relatives.
inline bool literal(QString argument, QString *text)
{
    static const QRegularExpression wrapper(QStringLiteral(
        "^(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1|QString|tr)"
        "\\s*\\((.*)\\)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch wrapped = wrapper.match(argument);
    if (wrapped.hasMatch())
        argument = wrapped.captured(1).trimmed();
    static const QRegularExpression suffix(QStringLiteral("_(?:s|L1)$"));
    argument.remove(suffix);

    QString value;
    qsizetype at = 0;
    bool any = false;
    while (at < argument.size()) {
        if (argument.at(at).isSpace()) {
            ++at;
            continue;
        }
        if (argument.mid(at, 3) == QLatin1String("u8\""))
            at += 2;
        else if (argument.mid(at, 2) == QLatin1String("u\"") || argument.mid(at, 2) == QLatin1String("L\""))
            at += 1;
        const QChar c = argument.at(at);
        if (c != QLatin1Char('"') && c != QLatin1Char('\''))
            return false;
        QString part;
        if (!readQuoted(argument, at, &part))
            return false;
        value += part;
        any = true;
    }
    if (any && text)
        *text = value;
    return any;
}

inline QString location(const QString &file, const QString &source, qsizetype at)
{
    return file + QLatin1Char(':') + QString::number(source.left(at).count(QLatin1Char('\n')) + 1);
}

// Texts of one QML file: the first argument of every t(…) call, and in the
// Strings singleton every two-element array of literals (its code tables).
inline QList<Text> fromQml(const QString &file, const QString &source)
{
    QList<Text> found;
    static const QRegularExpression call(QStringLiteral("\\bt\\s*\\("));
    for (const QRegularExpressionMatch &match : call.globalMatch(source)) {
        const QStringList args = arguments(source, match.capturedEnd() - 1);
        QString english;
        if (args.isEmpty() || !literal(args.first(), &english))
            continue;
        // A third literal names the use: the catalogs need its own "<context>|<en>" entry.
        QString context;
        if (args.size() >= 3 && literal(args.at(2), &context) && !context.isEmpty())
            english = context + QLatin1Char('|') + english;
        found.append({english, location(file, source, match.capturedStart())});
    }
    if (QFileInfo(file).fileName() == QLatin1String("Strings.qml")) {
        static const QRegularExpression table(QStringLiteral("\\[\\s*[\"']"));
        for (const QRegularExpressionMatch &match : table.globalMatch(source)) {
            const QStringList args = arguments(source, match.capturedStart());
            QString english;
            if (args.size() == 2 && literal(args.at(0), &english) && literal(args.at(1), nullptr))
                found.append({english, location(file, source, match.capturedStart())});
        }
    }
    return found;
}

// Texts of one C++ file: in every uiText, label or text call, the first literal
// argument that is followed by another literal (or an empty German text).
inline QList<Text> fromCpp(const QString &file, const QString &source)
{
    QList<Text> found;
    static const QRegularExpression call(QStringLiteral("\\b(?:uiText|label|text)\\s*\\("));
    for (const QRegularExpressionMatch &match : call.globalMatch(source)) {
        const QStringList args = arguments(source, match.capturedEnd() - 1);
        for (qsizetype i = 0; i + 1 < args.size(); ++i) {
            QString english;
            if (!literal(args.at(i), &english))
                continue;
            if (literal(args.at(i + 1), nullptr) || args.at(i + 1) == QLatin1String("QString()"))
                found.append({english, location(file, source, match.capturedStart())});
            break;
        }
    }
    return found;
}

inline QString read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Every interface text of the program under `root`: the QML module's files and
// the C++ sources outside the tests, benchmarks and build folders.
inline QList<Text> collect(const QString &root)
{
    QList<Text> found;
    const QDir base(root);
    QDirIterator qml(base.filePath(QStringLiteral("qt/qml/Zidaririzi")), {QStringLiteral("*.qml")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (qml.hasNext()) {
        const QString path = qml.next();
        found += fromQml(base.relativeFilePath(path), read(path));
    }

    static const QStringList skipped{QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz"),
                                     QStringLiteral("node_modules")};
    QDirIterator cpp(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (cpp.hasNext()) {
        const QString path = cpp.next();
        const QString relative = base.relativeFilePath(path);
        const QString top = relative.section(QLatin1Char('/'), 0, 0);
        if (!relative.contains(QLatin1Char('/')) || skipped.contains(top) || top.startsWith(QLatin1Char('.'))
            || top.startsWith(QLatin1String("build")))
            continue;
        found += fromCpp(relative, read(path));
    }
    return found;
}

} // namespace InterfaceTexts
