/*
 * Finds the speech and OCR models shipped with the application and checks them against a manifest
 * compiled into the resources. The manifest names each file with its size and SHA-256 digest, and
 * also says which languages have a model. Language codes are reduced to a key before lookup, so
 * regional variants share one model. The verify and prepare functions read whole files and accept
 * an optional cancel flag that another thread may set; their false result does not tell a cancel
 * from a damaged file.
 */
#include "speech/languagepacks.h"

#include "core/languages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// The cancel flag is looked at once per chunk, so this size bounds how much is copied after a
// cancel.
constexpr qint64 copyChunk = 256 * 1024;

// Read afresh each time: the manifest is small and the callers run on several threads.
QJsonObject manifest()
{
    QFile file(QStringLiteral(":/assets/language-packs.json"));
    // An empty object makes later lookups come back empty: no languages are listed and the voice
    // checks return false.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool cancelled(const std::atomic<bool>* cancel)
{
    // A null pointer means that the caller offers no way to cancel.
    return cancel && cancel->load();
}

qint64 entryBytes(const QJsonObject& entry)
{
    return entry.value(QStringLiteral("bytes")).toInteger(0);
}

QByteArray entryDigest(const QJsonObject& entry)
{
    // Must be lower-case hex to match toHex(). A missing digest gives an empty array, which equals
    // no computed hash, so such an entry fails verification.
    return entry.value(QStringLiteral("sha256")).toString().toLatin1();
}

} // namespace

LanguagePacks::LanguagePacks(QObject* parent)
    : QObject(parent)
{
}

QVariantList LanguagePacks::voiceLanguages() const
{
    const QJsonArray voiced = manifest().value(QStringLiteral("voice")).toObject().value(QStringLiteral("languages")).toArray();
    QVariantList result;
    QList<QString> seen;
    for (const QVariant& entry : Core::languages()) {
        const QString code = entry.toMap().value(QStringLiteral("code")).toString();
        if (code == QLatin1String("auto") || code == QLatin1String("en"))
            continue;
        // Variants with the same key are listed once, under the first code met. With "pt-BR"
        // before "pt-PT" only "pt-BR" is returned, while "zh-" codes keep their full form and stay
        // separate.
        const QString key = languageKey(code);
        if (seen.contains(key))
            continue;
        seen.append(key);
        if (!voiced.contains(QJsonValue(key)))
            continue;
        // English is always offered as "en-US", whichever regional English code came first.
        result.append(QVariantMap { { QStringLiteral("code"), key == QLatin1String("en") ? QStringLiteral("en-US") : code } });
    }
    return result;
}

bool LanguagePacks::voiceInstalled(const QString& code) const
{
    const QJsonArray voiced = manifest().value(QStringLiteral("voice")).toObject().value(QStringLiteral("languages")).toArray();
    // Answers from the manifest alone; whether the files on disk are intact is for verifyVoice()
    // to find out.
    return voiced.contains(QJsonValue(languageKey(code)));
}

QString LanguagePacks::resourceDirectory(const QString& applicationDirectory)
{
    // In a macOS bundle the program sits in Contents/MacOS and its data in Contents/Resources.
    // Elsewhere the data lies beside the program. Both results end in a slash, which the callers
    // rely on when appending.
    if (applicationDirectory.endsWith(QLatin1String("/Contents/MacOS")))
        return applicationDirectory + QStringLiteral("/../Resources/");
    return applicationDirectory + QStringLiteral("/");
}

QString LanguagePacks::voiceDirectory()
{
    return resourceDirectory(QCoreApplication::applicationDirPath()) + QStringLiteral("voice-model");
}

QString LanguagePacks::ocrDirectory()
{
    return resourceDirectory(QCoreApplication::applicationDirPath()) + QStringLiteral("ocr/tessdata");
}

QString LanguagePacks::languageKey(const QString& code)
{
    // The part after "zh-" selects a different model and is kept; otherwise "pt-BR" becomes "pt".
    if (code.startsWith(QLatin1String("zh-")))
        return code;
    return code.section(QLatin1Char('-'), 0, 0);
}

QString LanguagePacks::ocrModel(const QString& code)
{
    const QJsonObject ocr = manifest().value(QStringLiteral("ocr")).toObject();
    // Returns the manifest's file name, or an empty string for a language without a model.
    // prepareOcr() expects names without ".traineddata" and appends it itself.
    return ocr.value(languageKey(code)).toObject().value(QStringLiteral("file")).toString();
}

bool LanguagePacks::verifyFile(const QString& path, qint64 bytes, const QByteArray& sha256)
{
    // The size comparison is cheap and spares hashing a file that is missing or cut short.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != bytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return false;
    return hash.result().toHex() == sha256;
}

bool LanguagePacks::verifyVoice(const QString& directory, const std::atomic<bool>* cancel)
{
    const QJsonObject files = manifest().value(QStringLiteral("voice")).toObject().value(QStringLiteral("files")).toObject();
    // Without this test an unreadable manifest would pass, as the loop would have nothing to
    // reject.
    if (files.isEmpty())
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // The flag is read between files, not during a hash, so a cancel takes effect once the
        // current file is done.
        if (cancelled(cancel) || !verifyFile(directory + QLatin1Char('/') + it.key(), entryBytes(entry), entryDigest(entry)))
            return false;
    }
    // Catches a cancel that came while the last file was being hashed.
    return !cancelled(cancel);
}

bool LanguagePacks::verifiedCopy(const QString& source, const QString& target, qint64 bytes,
    const QByteArray& sha256, const std::atomic<bool>* cancel)
{
    if (cancelled(cancel))
        return false;
    // An intact target ends the work here without opening the source, so repeated calls cost only
    // the check.
    if (verifyFile(target, bytes, sha256))
        return true;
    // A damaged file cannot be repaired from itself.
    if (source == target)
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QFile in(source);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). Each early
    // return below therefore leaves the existing target as it was.
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 total = 0;
    while (!in.atEnd()) {
        if (cancelled(cancel))
            return false;
        const QByteArray chunk = in.read(copyChunk);
        // No data before the end of the file means a read error; going on would repeat the loop
        // without progress.
        if (chunk.isEmpty())
            return false;
        total += chunk.size();
        // Stops at the first excess byte count instead of copying an oversized source to its end.
        if (total > bytes)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
        hash.addData(chunk);
    }
    // The hash is taken from the very bytes written, so the copy need not be read again. A source
    // that is too short is caught here by the size.
    if (total != bytes || hash.result().toHex() != sha256)
        return false;
    return out.commit();
}

bool LanguagePacks::prepareVoice(const QString& directory, const std::atomic<bool>* cancel)
{
    const QJsonObject files = manifest().value(QStringLiteral("voice")).toObject().value(QStringLiteral("files")).toObject();
    if (files.isEmpty())
        return false;
    const QString from = voiceDirectory();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // Files finished before a failure or cancel stay in place, and the next call passes over
        // them after verifying. Manifest names with subfolders work because verifiedCopy() creates
        // the parent folder.
        if (!verifiedCopy(from + QLatin1Char('/') + it.key(), directory + QLatin1Char('/') + it.key(),
                entryBytes(entry), entryDigest(entry), cancel))
            return false;
    }
    return true;
}

bool LanguagePacks::prepareOcr(const QList<QString>& models, const std::atomic<bool>* cancel)
{
    if (models.isEmpty())
        return false;
    const QJsonObject ocr = manifest().value(QStringLiteral("ocr")).toObject();
    const QString shipped = resourceDirectory(QCoreApplication::applicationDirPath()) + QStringLiteral("ocr/tessdata");
    for (const QString& model : models) {
        const QString file = model + QStringLiteral(".traineddata");
        QJsonObject found;
        for (auto it = ocr.begin(); it != ocr.end(); ++it) {
            // The manifest is keyed by language while callers pass model names, so the entries are
            // searched by file name: "deu" looks for "deu.traineddata".
            if (it.value().toObject().value(QStringLiteral("file")).toString() == file) {
                found = it.value().toObject();
                break;
            }
        }
        if (found.isEmpty())
            return false;
        // Source and target are the same path here, so nothing is copied: an intact model passes,
        // and a damaged or missing one makes the call return false.
        if (!verifiedCopy(shipped + QLatin1Char('/') + file, ocrDirectory() + QLatin1Char('/') + file,
                entryBytes(found), entryDigest(found), cancel))
            return false;
    }
    return true;
}
