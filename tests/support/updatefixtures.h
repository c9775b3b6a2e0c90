#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSslConfiguration>
#include <QString>

// Fixtures of the update tests: a signing key of the test's own, signed feeds,
// small zip archives and a TLS certificate for the local HTTPS server.
namespace TestSupport {

struct SigningKey
{
    QByteArray publicDer; // 44 bytes: the Ed25519 SubjectPublicKeyInfo
    QByteArray secret;    // libsodium's 64-byte secret key

    static SigningKey generate();
    QByteArray sign(const QByteArray& message) const;
    QString keyId() const;
};

// A payload offering version for "macos-arm64" on host, for a package of these bytes.
QJsonObject offerPayload(const QString& version, const QString& host, const QByteArray& package,
    const QDateTime& now = QDateTime::currentDateTimeUtc());
// The envelope around payload bytes, signed by key.
QByteArray envelope(const QByteArray& payload, const SigningKey& key);
QByteArray signedFeed(const QJsonObject& payload, const SigningKey& key);
// Seconds-precision internet time, as feeds carry it.
QString feedTime(const QDateTime& time);

struct ZipEntry
{
    QByteArray name;
    QByteArray data;
    quint32 mode = 0100644; // type and permission bits as stat gives them
    quint8 system = 3;      // the "made by" system: 3 Unix, 2 VMS
};

// A stored (uncompressed) zip archive.
QByteArray zip(const QList<ZipEntry>& entries);
// Every folder and file below folder, named prefix + its relative path, with its mode.
QList<ZipEntry> folderEntries(const QString& folder, const QString& prefix);

struct TlsIdentity
{
    QSslConfiguration server; // certificate and key for 127.0.0.1 (and the host name asked for)
    QSslConfiguration client; // trusts that certificate alone
};
// Makes a fresh self-signed certificate in folder with the openssl tool,
// named commonName (authorities that share a name can't be told apart).
TlsIdentity makeTlsIdentity(const QString& folder, const QString& hostName = QString(),
    const QString& commonName = QStringLiteral("127.0.0.1"));

bool writeFile(const QString& path, const QByteArray& content);

} // namespace TestSupport
