/*
 * Answers which languages the offline voice covers and whether its model files are intact, both
 * from the manifest in the program's resources. The manifest is parsed afresh on each call, so no
 * state is kept between calls.
 */
#include "speech/voicepack.h"

#include "speech/speechmodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace VoicePack {

namespace {

QJsonObject voiceManifest()
{
    QFile file(QStringLiteral(":/assets/language-packs.json"));
    // A manifest that cannot be opened or parsed ends as an empty object, which makes installed
    // and prepare return false.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("voice")).toObject();
}

} // namespace

bool installed(const QString& code)
{
    const QString key = code.section(QLatin1Char('-'), 0, 0);
    return !key.isEmpty() && voiceManifest().value(QStringLiteral("languages")).toArray().contains(key);
}

QString directory()
{
    QString folder = QCoreApplication::applicationDirPath();
    // In a macOS bundle the program sits in Contents/MacOS, so the path steps up once and into
    // Resources.
    folder += folder.endsWith(QLatin1String("/Contents/MacOS")) ? QStringLiteral("/../Resources/") : QStringLiteral("/");
    return folder + QStringLiteral("voice-model");
}

bool prepare(const QString& folder, const std::atomic<bool>* cancel)
{
    const QJsonObject files = voiceManifest().value(QStringLiteral("files")).toObject();
    if (files.isEmpty())
        return false;
    // Stands in for a null cancel, because the flag is dereferenced for verifyFile.
    const std::atomic<bool> never(false);
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!SpeechModel::verifyFile(folder + QLatin1Char('/') + it.key(), it.value().toObject(), cancel ? *cancel : never))
            return false;
    }
    // Also catches a cancel that arrives after the last file was checked.
    return !(cancel && cancel->load());
}

} // namespace VoicePack
