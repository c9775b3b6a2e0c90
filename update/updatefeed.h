#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <array>

// The signing key of the update feed, from the build settings.
namespace UpdateConfig {

// The 44-byte DER SubjectPublicKeyInfo of the Ed25519 key; empty when the build
// carries none (then every feed is refused).
const QByteArray& publicDer();

// The host that serves the feed and the packages; empty when unset.
QString host();

} // namespace UpdateConfig

namespace Updates {

struct Release
{
    bool available = false;
    QString version;
    QString notes;
    QString fileName;
    QString format;
    QUrl url;
    qint64 size = 0;
    QByteArray sha256;
};

constexpr qint64 maxFeedBytes = 131072;
constexpr qint64 maxPackageBytes = 536870912;
extern const QString invalidMessage;
extern const QString unsignedMessage;

bool versionParts(const QString& text, std::array<quint32, 4>& parts);
int compareVersions(const QString& a, const QString& b);
bool allowedPackageUrl(const QUrl& url, const QString& host = UpdateConfig::host());

// Judges a feed: false with one of the two messages when it is refused, true
// otherwise, with release.available set only for an offer. now defaults to
// the current time.
bool parseManifest(const QByteArray& data, const QString& currentVersion, const QString& platform,
    Release& release, QString& error, const QByteArray& publicDer,
    const QString& host = UpdateConfig::host(), const QDateTime& now = QDateTime());

// Helpers shared with the installer.
// First 16 lower-case hex digits of the SHA-256 of the key bytes.
QString keyId(const QByteArray& publicDer);
// True and the bytes when text is canonical standard base64.
bool canonicalBase64(const QString& text, QByteArray& bytes);
// True when der is a 44-byte key with the Ed25519 SubjectPublicKeyInfo header.
bool wellFormedKey(const QByteArray& der);
// Ed25519 check of signature over message with the raw key inside der.
bool signatureValid(const QByteArray& der, const QByteArray& message, const QByteArray& signature);
// A date and time in the plain internet form: seconds, no fraction, "Z" or an offset.
QDateTime internetDateTime(const QString& text);
// The package URL a feed must name exactly for a file on host.
QString packageUrlText(const QString& host, const QString& fileName);
// Decodes a key given as 60 characters of base64 (the DER form) or as 64 hex
// digits (the raw key); empty when it is neither.
QByteArray decodePublicKey(const QByteArray& setting);

} // namespace Updates
