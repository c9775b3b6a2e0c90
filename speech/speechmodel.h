#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

// The on-device recognition model: four files downloaded on demand into a
// per-user folder and verified against the built-in manifest
// (":/assets/speech-model.json") before every use.
namespace SpeechModel {

// Where the files are fetched from and how long a transfer may take.
struct Source
{
    QUrl base; // the manifest's "path" on the service host
    int idleMs = 30000; // no data moving for this long ends a file
    int fileMs = 300000; // the longest one file may take
};

// The built-in manifest with the digests of the build setting filled in.
QJsonObject manifest();
// The manifest with the digests of "file=digest" pairs (separated by commas)
// filled in where the manifest has none.
QJsonObject withDigests(QJsonObject manifest, const QString& digests);
// Every file of the manifest has a 64-digit lower-case SHA-256 digest: only
// then can a download be checked, so only then is one made.
bool checkable(const QJsonObject& manifest);
// The per-user folder: the application's local data folder + "/speech-model/v1".
QString folder();
// The built-in source: the service host with the manifest's path; empty without a service address.
Source source();

// Every file of the manifest is a regular file of its size in folder (digests unread).
bool installed(const QString& folder, const QJsonObject& manifest = SpeechModel::manifest());

// The file has the entry's "bytes" and "sha256"; a wrong size is never read.
bool verifyFile(const QString& path, const QJsonObject& entry, const std::atomic<bool>& cancel);

// Every file present and verified in folder; with download, missing or damaged
// files are fetched first, each committed only when complete and verified. A
// manifest that is not checkable fetches nothing.
// progress receives whole percentages of the model's total size.
bool prepare(const QString& folder, bool download, const std::atomic<bool>& cancel,
    const std::function<void(int)>& progress, const QJsonObject& manifest = SpeechModel::manifest(),
    const Source& source = SpeechModel::source());

} // namespace SpeechModel
