/*
 * Keeps a folder of model files in line with a JSON manifest that gives the size and SHA-256
 * digest of each file. manifest() reads the embedded resource and lets withDigests fill in missing
 * digests; prepare then walks the files, checks each with verifyFile and, when downloading is
 * allowed, replaces a failing one through fetch. Calls block until they are done, fetch by running
 * its own event loop, so the atomic cancel flag is meant to be set from elsewhere and is polled
 * along the way.
 */
#include "speech/speechmodel.h"

#include "buildsettings.h"
#include "core/boundedreply.h"
#include "core/clientidentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace SpeechModel {

namespace {

// Bounds the memory used for hashing and sets how often verifyFile looks at cancel.
constexpr qint64 hashChunk = 262144;
constexpr qint64 readBuffer = 524288;

// A missing or non-numeric value gives 0. JSON numbers are doubles, exact for whole numbers up to
// 2^53.
qint64 bytesOf(const QJsonObject& entry)
{
    return qint64(entry.value(QStringLiteral("bytes")).toDouble(0));
}

// toHex writes lower case, so an upper-case digest in the entry never matches. A missing digest is
// a mismatch, not a skipped check.
bool digestMatches(const QByteArray& digest, const QJsonObject& entry)
{
    const QJsonValue expected = entry.value(QStringLiteral("sha256"));
    return expected.isString() && digest.toHex() == expected.toString().toLatin1();
}

bool fetch(QNetworkAccessManager& network, const QString& path, const QUrl& address, const QJsonObject& entry,
    const Source& source, const std::atomic<bool>& cancel, const std::function<void(qint64)>& received)
{
    // Data goes to a temporary file that replaces path only on commit, so a failed transfer leaves
    // an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || cancel.load())
        return false;

    QNetworkRequest request(address);
    // Redirects are not followed; such an answer fails the test for status 200 below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Limits only the time without traffic; the limit timer below caps the whole transfer.
    request.setTransferTimeout(source.idleMs);
    std::unique_ptr<QNetworkReply> reply(BoundedReply::get(network, request, readBuffer));

    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qint64 expected = bytesOf(entry);
    qint64 count = 0;
    bool failed = false;
    auto chunk = [&] {
        const QByteArray data = reply->readAll();
        if (data.isEmpty() || failed)
            return;
        count += data.size();
        // The size is tested before the write, so an oversized answer is stopped without storing
        // more than the expected bytes. A short write, as on a full disk, also ends the transfer.
        if (count > expected || cancel.load() || file.write(data) != data.size()) {
            failed = true;
            reply->abort();
            return;
        }
        hash.addData(data);
        received(count);
    };

    QEventLoop loop;
    QTimer poll;
    QTimer limit;
    // Setting the flag does not wake the event loop, so it is polled every 100 ms. abort() emits
    // finished, which quits the loop.
    QObject::connect(&poll, &QTimer::timeout, reply.get(), [&] {
        if (cancel.load())
            reply->abort();
    });
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&] { reply->abort(); });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, chunk);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, and the loop would then
    // never end.
    if (!reply->isFinished()) {
        poll.start(100);
        limit.start(source.fileMs);
        loop.exec();
    }
    poll.stop();
    limit.stop();
    // Picks up bytes still buffered when the loop ended; without them count and hash would fall
    // short.
    if (reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        chunk();

    const bool complete = !failed && !cancel.load() && reply->error() == QNetworkReply::NoError
        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 && count == expected
        && digestMatches(hash.result(), entry);
    reply.reset();
    if (!complete) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QJsonObject manifest()
{
    QFile file(QStringLiteral(":/assets/speech-model.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return withDigests(QJsonDocument::fromJson(file.readAll()).object(), QStringLiteral(SARVEL_SPEECH_MODEL_DIGESTS));
}

QJsonObject withDigests(QJsonObject manifest, const QString& digests)
{
    QJsonObject files = manifest.value(QStringLiteral("files")).toObject();
    // For "a.onnx=AB12, b.txt=CD34" this fills "ab12" and "cd34". Names the manifest does not list
    // are ignored, and a digest already present wins.
    for (const QString& pair : digests.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0).trimmed();
        const QString digest = pair.section(QLatin1Char('='), 1).trimmed().toLower();
        if (!files.contains(name))
            continue;
        QJsonObject entry = files.value(name).toObject();
        if (!entry.value(QStringLiteral("sha256")).toString().isEmpty())
            continue;
        entry.insert(QStringLiteral("sha256"), digest);
        // value() returned a copy, so the changed entry has to be put back into files, and files
        // into the manifest below.
        files.insert(name, entry);
    }
    manifest.insert(QStringLiteral("files"), files);
    return manifest;
}

bool checkable(const QJsonObject& manifest)
{
    // Anchored, so 64 hex digits inside a longer string do not pass.
    static const QRegularExpression digest(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    const QJsonObject files = manifest.value(QStringLiteral("files")).toObject();
    if (files.isEmpty())
        return false;
    for (const QJsonValue& entry : files) {
        const QJsonValue sha256 = entry.toObject().value(QStringLiteral("sha256"));
        if (!sha256.isString() || !digest.match(sha256.toString()).hasMatch())
            return false;
    }
    return true;
}

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/speech-model/v1");
}

Source source()
{
    Source source;
    source.base = serviceUrl(manifest().value(QStringLiteral("path")).toString());
    return source;
}

bool installed(const QString& folder, const QJsonObject& manifest)
{
    const QJsonObject files = manifest.value(QStringLiteral("files")).toObject();
    // Without this an empty manifest would count as installed, since the loop would find nothing
    // to reject.
    if (files.isEmpty())
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QFileInfo info(folder + QLatin1Char('/') + it.key());
        if (!info.isFile() || info.size() != bytesOf(it.value().toObject()))
            return false;
    }
    return true;
}

bool verifyFile(const QString& path, const QJsonObject& entry, const std::atomic<bool>& cancel)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() != bytesOf(entry) || !file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!file.atEnd()) {
        // Cancelling looks like a failed check to the caller; if prepare then goes on to fetch,
        // that sees the same flag and returns before sending a request.
        if (cancel.load())
            return false;
        const QByteArray data = file.read(hashChunk);
        // An empty read before the end is a read error; going on could loop forever.
        if (data.isEmpty())
            return false;
        hash.addData(data);
    }
    return digestMatches(hash.result(), entry);
}

bool prepare(const QString& folder, bool download, const std::atomic<bool>& cancel,
    const std::function<void(int)>& progress, const QJsonObject& manifest, const Source& source)
{
    const QJsonObject files = manifest.value(QStringLiteral("files")).toObject();
    if (files.isEmpty())
        return false;
    // Fetching what can never verify would only throw the bytes away.
    if (download && (!checkable(manifest) || !QDir().mkpath(folder)))
        return false;
    qint64 total = 0;
    for (const QJsonValue& entry : files)
        total += bytesOf(entry.toObject());
    auto report = [&](qint64 done) {
        // Multiplies before dividing, in 64 bits: 50 of 200 bytes give 5000 / 200 = 25.
        if (progress)
            progress(total > 0 ? int(done * 100 / total) : 0);
    };

    // Created at the first file that needs fetching, then shared by the later ones.
    std::unique_ptr<QNetworkAccessManager> network;
    qint64 done = 0;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (cancel.load())
            return false;
        const QJsonObject entry = it.value().toObject();
        const QString path = folder + QLatin1Char('/') + it.key();
        if (!verifyFile(path, entry, cancel)) {
            if (!download || source.base.isEmpty())
                return false;
            if (!network)
                network = std::make_unique<QNetworkAccessManager>();
            QUrl address = source.base;
            // The name is appended directly, so the base path has to end in a slash: "/m/" and
            // "a.onnx" give "/m/a.onnx".
            address.setPath(source.base.path() + it.key());
            // done holds the bytes of the earlier files, so the percentage runs on across files
            // instead of restarting.
            if (!fetch(*network, path, address, entry, source, cancel, [&](qint64 received) { report(done + received); }))
                return false;
        }
        done += bytesOf(entry);
        if (download)
            report(done);
    }
    // Catches a cancel that arrived after the last file was checked.
    return !cancel.load();
}

} // namespace SpeechModel
