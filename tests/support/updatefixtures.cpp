/*
 * Makes signed update feeds, stored zip archives and a TLS certificate on the spot, so that tests
 * need no prepared files. A feed takes shape in steps: offerPayload() describes a package,
 * signedFeed() serialises that object, and envelope() signs the resulting bytes and wraps them
 * with the key id. Archives go a similar way, with folderEntries() turning a folder into entries
 * that zip() lays out in memory. The functions share no state, but a SigningKey has to be filled
 * by generate() before it can sign.
 */
#include "support/updatefixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>

#include <sodium.h>
#include <sys/stat.h>

namespace TestSupport {

// Hands back an empty key when libsodium can't start. Calling it again is fine, because
// sodium_init() returns 1, not a negative value, once the library is set up.
SigningKey SigningKey::generate()
{
    if (sodium_init() < 0)
        return {};
    SigningKey key;
    QByteArray raw(crypto_sign_PUBLICKEYBYTES, '\0');
    key.secret = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(raw.data()), reinterpret_cast<unsigned char*>(key.secret.data()));
    // The 12 fixed bytes are the DER header of an Ed25519 key; with the 32 raw bytes they make the
    // 44 that publicDer holds.
    key.publicDer = QByteArray::fromHex("302a300506032b6570032100") + raw;
    return key;
}

// The signature is detached: 64 bytes without the message. The secret must have its full length,
// since libsodium gets a bare pointer and can't check it.
QByteArray SigningKey::sign(const QByteArray& message) const
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()),
        reinterpret_cast<const unsigned char*>(secret.constData()));
    return signature;
}

// Hashes the whole DER form, header included, and keeps 16 hex digits, which stand for the first 8
// digest bytes.
QString SigningKey::keyId() const
{
    return QString::fromLatin1(QCryptographicHash::hash(publicDer, QCryptographicHash::Sha256).toHex().left(16));
}

// Converts to UTC first, because the Z in the pattern is plain text and would otherwise label a
// local time as UTC.
QString feedTime(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

// The version goes unchecked into the file name and the address, so a test can pass "1.9.0\n" and
// find it in all three places. The feed is published a minute before now and expires seven days
// after it.
QJsonObject offerPayload(const QString& version, const QString& host, const QByteArray& package, const QDateTime& now)
{
    const QString fileName = QStringLiteral("Sarvel-") + version + QStringLiteral("-macos-arm64.zip");
    const QJsonObject entry {
        {QStringLiteral("url"), QString(QStringLiteral("https://") + host + QStringLiteral("/downloads/macos/") + fileName)},
        {QStringLiteral("filename"), fileName},
        {QStringLiteral("format"), QStringLiteral("zip")},
        {QStringLiteral("size"), double(package.size())},
        {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex())},
    };
    return QJsonObject {
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("product"), QStringLiteral("Sarvel")},
        {QStringLiteral("channel"), QStringLiteral("stable")},
        {QStringLiteral("available"), true},
        {QStringLiteral("version"), version},
        {QStringLiteral("notes"), QStringLiteral("Fixes.")},
        {QStringLiteral("published_at"), feedTime(now.addSecs(-60))},
        {QStringLiteral("expires_at"), feedTime(now.addDays(7))},
        {QStringLiteral("platforms"), QJsonObject {{QStringLiteral("macos-arm64"), entry}}},
    };
}

// Signs the raw payload, not its base64 text, and carries the same bytes along. A reader has to
// verify the decoded bytes as they are, since serialising the JSON again could change them.
QByteArray envelope(const QByteArray& payload, const SigningKey& key)
{
    const QJsonObject object {
        {QStringLiteral("schema_version"), 1},
        {QStringLiteral("algorithm"), QStringLiteral("Ed25519")},
        {QStringLiteral("key_id"), key.keyId()},
        {QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
        {QStringLiteral("signature"), QString::fromLatin1(key.sign(payload).toBase64())},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray signedFeed(const QJsonObject& payload, const SigningKey& key)
{
    return envelope(QJsonDocument(payload).toJson(QJsonDocument::Compact), key);
}

namespace {

// The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, which applies the
// polynomial without a branch. Empty data gives 0, so folders get that checksum.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        // Without the cast a negative char would sign-extend and disturb the upper 24 bits.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Low byte first, as zip wants it: 0x0403 becomes 03 04.
void put16(QByteArray& out, quint16 value)
{
    out.append(char(value & 0xFF)).append(char(value >> 8));
}

void put32(QByteArray& out, quint32 value)
{
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

} // namespace

QByteArray zip(const QList<ZipEntry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& entry : entries) {
        // Taken before the local header goes out, since the directory must point at that header. A
        // first entry "a/" without data takes 30 + 2 bytes, so the second starts at 32.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(entry.data);
        const quint32 size = quint32(entry.data.size());
        put32(out, 0x04034b50);
        put16(out, 10);
        put16(out, 0);
        put16(out, 0); // stored
        put16(out, 0);
        put16(out, 0x21); // 1980-01-01
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, quint16(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += entry.data;

        const bool folder = entry.name.endsWith('/');
        put32(directory, 0x02014b50);
        put16(directory, quint16((entry.system << 8) | 30));
        put16(directory, 10);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, quint16(entry.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        // The Unix mode sits in the upper half: a folder of 040755 (0x41ED) gives 0x41ED0010.
        put32(directory, (entry.mode << 16) | (folder ? 0x10u : 0u));
        put32(directory, offset);
        directory += entry.name;
    }
    const quint32 directoryOffset = quint32(out.size());
    out += directory;
    const bool many = entries.size() > 0xFFFF; // needs the zip64 end records
    if (many) {
        const quint32 recordOffset = quint32(out.size());
        put32(out, 0x06064b50);
        // Counts the bytes after this 8-byte field: 2 + 2 + 4 + 4 + 4 * 8 = 44. The 64-bit values
        // go out as two halves, the low one first.
        put32(out, 44);
        put32(out, 0);
        put16(out, (3 << 8) | 45);
        put16(out, 45);
        put32(out, 0);
        put32(out, 0);
        put32(out, quint32(entries.size()));
        put32(out, 0);
        put32(out, quint32(entries.size()));
        put32(out, 0);
        put32(out, quint32(directory.size()));
        put32(out, 0);
        put32(out, directoryOffset);
        put32(out, 0);
        put32(out, 0x07064b50);
        put32(out, 0);
        put32(out, recordOffset);
        put32(out, 0);
        put32(out, 1);
    }
    // The field has 16 bits, so 70000 entries are written as 0xFFFF, which sends a reader to the
    // zip64 record for the real count.
    const quint16 count = many ? 0xFFFF : quint16(entries.size());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

QList<ZipEntry> folderEntries(const QString& folder, const QString& prefix)
{
    QList<ZipEntry> entries {{prefix.toUtf8() + '/', {}, 040755}};
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths;
    while (walk.hasNext())
        paths << walk.next();
    // A folder's path is a prefix of the paths below it, so sorting puts it ahead of its content
    // and makes the order independent of the file system.
    paths.sort();
    for (const QString& path : paths) {
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        const QByteArray name = (prefix + QLatin1Char('/') + QDir(folder).relativeFilePath(path)).toUtf8();
        if (S_ISDIR(status.st_mode)) {
            // The trailing slash is what zip() goes by to mark an entry as a folder.
            entries.append({name + '/', {}, quint32(status.st_mode)});
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            entries.append({name, file.readAll(), quint32(status.st_mode)});
        }
    }
    return entries;
}

TlsIdentity makeTlsIdentity(const QString& folder, const QString& hostName, const QString& commonName)
{
    QString names = QStringLiteral("subjectAltName=IP:127.0.0.1");
    if (!hostName.isEmpty())
        names += QStringLiteral(",DNS:") + hostName;
    const QString certificatePath = QDir(folder).filePath(QStringLiteral("server.crt"));
    const QString keyPath = QDir(folder).filePath(QStringLiteral("server.key"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath, QStringLiteral("-days"),
            QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName,
            QStringLiteral("-addext"), names});
    openssl.waitForFinished(60000);
    TlsIdentity identity;
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    // On failure both configurations stay default-constructed, so a caller can tell by the missing
    // certificate.
    if (openssl.exitCode() != 0 || !certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return identity;
    const QSslCertificate certificate(certificateFile.readAll(), QSsl::Pem);
    const QSslKey key(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    identity.server = QSslConfiguration::defaultConfiguration();
    identity.server.setLocalCertificate(certificate);
    identity.server.setPrivateKey(key);
    identity.server.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificate asked
    identity.client = QSslConfiguration::defaultConfiguration();
    identity.client.setCaCertificates({certificate});
    return identity;
}

// Replaces existing content, and reports a short write as failure. Empty content succeeds, as 0
// bytes written equals its size.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace TestSupport
