// Fuzzes the update feed check. The first byte picks how the rest is used:
//  - even: as the whole response body, judged as it came;
//  - odd: as the payload, signed here with a fixed key, so the payload rules
//    behind the signature are reached as well.
// Whatever the input, a refusal carries one of the two messages, an accepted
// feed none, and an offer only a package the address and size rules allow.

#include "update/updatefeed.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "invariant broken: %s\n", what);
        abort();
    }
}

struct Key
{
    QByteArray der;
    unsigned char secret[crypto_sign_SECRETKEYBYTES];

    Key()
    {
        if (sodium_init() < 0)
            abort();
        unsigned char seed[crypto_sign_SEEDBYTES] = {7};
        unsigned char raw[crypto_sign_PUBLICKEYBYTES];
        crypto_sign_seed_keypair(raw, secret, seed);
        der = QByteArray::fromHex("302a300506032b6570032100") + QByteArray(reinterpret_cast<const char*>(raw), sizeof raw);
    }
};

const QString host = QStringLiteral("updates.example");
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Key key;
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray body = rest;
    if (data[0] & 1) {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(rest.constData()),
            quint64(rest.size()), key.secret);
        const QJsonObject envelope {
            {QStringLiteral("schema_version"), 1},
            {QStringLiteral("algorithm"), QStringLiteral("Ed25519")},
            {QStringLiteral("key_id"), Updates::keyId(key.der)},
            {QStringLiteral("payload"), QString::fromLatin1(rest.toBase64())},
            {QStringLiteral("signature"),
                QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(signature), sizeof signature).toBase64())},
        };
        body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    }

    Updates::Release release;
    QString error = QStringLiteral("unset");
    const bool accepted = Updates::parseManifest(body, QStringLiteral("1.8.4.4"), QStringLiteral("macos-arm64"), release,
        error, key.der, host, now);
    if (!accepted) {
        check(error == Updates::invalidMessage || error == Updates::unsignedMessage, "refusal message");
        check(!release.available, "refusal without offer");
        return 0;
    }
    check(error.isEmpty(), "accepted without message");
    if (release.available) {
        check(Updates::allowedPackageUrl(release.url, host), "offered address allowed");
        check(release.size >= 1 && release.size <= Updates::maxPackageBytes, "offered size in range");
        check(release.sha256.size() == 64, "offered digest length");
        check(Updates::compareVersions(release.version, QStringLiteral("1.8.4.4")) == 1, "offer is newer");
        check(release.url.toString() == Updates::packageUrlText(host, release.fileName), "plain package address");
    }
    return 0;
}
