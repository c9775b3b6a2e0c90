// The signed update feed: signature, envelope, payload and package address rules.
#include "support/updatefixtures.h"
#include "update/updatefeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

using TestSupport::SigningKey;

namespace {

// Goes into the payloads as well as into the parser, so an untouched payload has its package on
// the expected host.
const QString host = QStringLiteral("updates.example");
// Has to equal the key that offerPayload() writes under "platforms"; otherwise entryOf() would
// find nothing to edit.
const QString platform = QStringLiteral("macos-arm64");
const QString running = QStringLiteral("1.8.4.4");
// A fixed clock for both the payload builder and the parser. The limits below are tested to the
// second, which the real time would make unreliable.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00Z"), Qt::ISODate);

// Keeps a feed whose signature can't be relied on (Unsigned) apart from one refused for its form
// or content (Invalid), so a test notices when a feed is refused at the wrong stage.
enum class Outcome { Offer, NoUpdate, Invalid, Unsigned };

// What one parseManifest() call returned and left in its two output arguments.
struct Judged
{
    bool result;
    Updates::Release release;
    QString error;
};

// Starts from a false result and the error text "stale". A successful parse has to clear that
// text, which payloadRules() checks; had it started empty, a forgotten reset would go unnoticed.
Judged judge(const QByteArray& data, const QByteArray& key, const QString& current = running)
{
    Judged judged {false, {}, QStringLiteral("stale")};
    judged.result = Updates::parseManifest(data, current, platform, judged.release, judged.error, key, host, now);
    return judged;
}

// The error text is what separates the two refusals, so it is compared with the parser's own
// constant. The release is looked at after a successful parse, not after a refusal.
Outcome outcomeOf(const Judged& judged)
{
    if (!judged.result)
        return judged.error == Updates::unsignedMessage ? Outcome::Unsigned : Outcome::Invalid;
    return judged.release.available ? Outcome::Offer : Outcome::NoUpdate;
}

// Generated on first use and then kept for the whole run, because feeds and the public key they
// are checked with must come from the same pair.
const SigningKey& signingKey()
{
    static const SigningKey key = SigningKey::generate();
    return key;
}

// The starting point that the payload cases alter. It offers 1.8.5, which is newer than the
// running version, with a package of the 7 bytes "package".
QJsonObject validPayload()
{
    return TestSupport::offerPayload(QStringLiteral("1.8.5"), host, QByteArrayLiteral("package"), now);
}

// Returns a copy, and an empty object when a level is missing or has another type.
QJsonObject entryOf(const QJsonObject& payload)
{
    return payload.value(QLatin1String("platforms")).toObject().value(platform).toObject();
}

// QJsonObject hands out nested objects by value, so the change is put back from the inside out:
// field into entry, entry into platforms, platforms into payload. Leaving out a step would lose
// the edit and turn the case into a valid offer.
void setEntry(QJsonObject& payload, const QString& key, const QJsonValue& value)
{
    QJsonObject entry = entryOf(payload);
    entry.insert(key, value);
    QJsonObject platforms = payload.value(QLatin1String("platforms")).toObject();
    platforms.insert(platform, entry);
    payload.insert(QStringLiteral("platforms"), platforms);
}

// Negative values lie in the past: time(-1) is one second before the fixed clock.
QString time(qint64 secondsFromNow)
{
    return TestSupport::feedTime(now.addSecs(secondsFromNow));
}

// Signs first and parses the envelope back, so that a test can then change a field without the
// signature following along.
QJsonObject envelopeObject(const QByteArray& payload)
{
    return QJsonDocument::fromJson(TestSupport::envelope(payload, signingKey())).object();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

using Mutation = std::function<void(QJsonObject&)>;

// One row of the payload table: the edit made to a fresh valid payload, and how the signed result
// must be judged.
struct PayloadCase
{
    const char* name;
    Mutation mutate;
    Outcome outcome;
};

QString url(const QString& text)
{
    return text;
}

// Built once, so the indexes that payloadRules_data() hands out and the references payloadRules()
// takes stay good. Nearly every edit breaks a single rule and leaves the rest valid; that way a
// refusal can be put down to the rule in the row's name.
const QList<PayloadCase>& payloadCases()
{
    const QString file = QStringLiteral("Sarvel-1.8.5-macos-arm64.zip");
    static const QList<PayloadCase> cases {
        {"valid offer", [](QJsonObject&) {}, Outcome::Offer},
        {"not available, nothing else", [](QJsonObject& p) {
             // Replaces the whole payload: without an offer, the version, dates and platforms may
             // be absent.
             p = QJsonObject {{"schema_version", 1}, {"product", "Sarvel"}, {"channel", "stable"}, {"available", false}};
         }, Outcome::NoUpdate},
        {"available as 1", [](QJsonObject& p) { p.insert("available", 1); }, Outcome::Invalid},
        {"available as text", [](QJsonObject& p) { p.insert("available", "true"); }, Outcome::Invalid},
        {"schema version as text", [](QJsonObject& p) { p.insert("schema_version", "1"); }, Outcome::Invalid},
        {"other product", [](QJsonObject& p) { p.insert("product", "sarvel"); }, Outcome::Invalid},
        {"other channel", [](QJsonObject& p) { p.insert("channel", "beta"); }, Outcome::Invalid},
        {"same version (rollback guard)", [](QJsonObject& p) { p.insert("version", "1.8.4.4"); }, Outcome::NoUpdate},
        {"same version, three parts", [](QJsonObject& p) { p.insert("version", "1.8.4"); }, Outcome::NoUpdate},
        {"older version (rollback)", [](QJsonObject& p) { p.insert("version", "1.7.9"); }, Outcome::NoUpdate},
        {"fourth part newer", [](QJsonObject& p) {
             // Built anew instead of inserting the version, because the file name and address
             // carry it too and would still say 1.8.5.
             p = TestSupport::offerPayload("1.8.4.5", host, "package", now);
         }, Outcome::Offer},
        {"version with suffix", [](QJsonObject& p) { p.insert("version", "1.9.0-beta"); }, Outcome::Invalid},
        {"version part above 65535", [](QJsonObject& p) { p.insert("version", "70000.0.0"); }, Outcome::Invalid},
        {"notes of 20000", [](QJsonObject& p) { p.insert("notes", QString(20000, 'n')); }, Outcome::Offer},
        {"notes of 20001", [](QJsonObject& p) { p.insert("notes", QString(20001, 'n')); }, Outcome::Invalid},
        {"notes missing", [](QJsonObject& p) { p.remove("notes"); }, Outcome::Invalid},
        {"expired (replayed feed)", [](QJsonObject& p) {
             // The publication date moves back as well, so the feed has an ordinary span of almost
             // ten days and fails for its expiry alone.
             p.insert("published_at", time(-86400 * 10));
             p.insert("expires_at", time(-1));
         }, Outcome::Invalid},
        {"expires now", [](QJsonObject& p) { p.insert("expires_at", time(0)); }, Outcome::Invalid},
        {"published 300 s ahead", [](QJsonObject& p) { p.insert("published_at", time(300)); }, Outcome::Offer},
        {"published 301 s ahead", [](QJsonObject& p) { p.insert("published_at", time(301)); }, Outcome::Invalid},
        {"valid for exactly 90 days", [](QJsonObject& p) {
             // The span counts from publication, not from now: from -60 to -60 + 7776000 seconds
             // is exactly 90 days.
             p.insert("published_at", time(-60));
             p.insert("expires_at", time(-60 + 90 * 86400));
         }, Outcome::Offer},
        {"valid for 90 days and a second", [](QJsonObject& p) {
             // Starting the sum at -59 makes the span 7776001 seconds, one more than the longest
             // accepted.
             p.insert("published_at", time(-60));
             p.insert("expires_at", time(-59 + 90 * 86400));
         }, Outcome::Invalid},
        {"fractional seconds", [](QJsonObject& p) { p.insert("expires_at", "2026-06-05T12:00:00.500Z"); }, Outcome::Invalid},
        {"offset time zone", [](QJsonObject& p) { p.insert("expires_at", "2026-06-05T14:00:00+02:00"); }, Outcome::Offer},
        {"platform missing", [](QJsonObject& p) { p.insert("platforms", QJsonObject {{"windows-x86_64", QJsonObject {}}}); }, Outcome::NoUpdate},
        {"platform entry as text", [](QJsonObject& p) { p.insert("platforms", QJsonObject {{"macos-arm64", "x"}}); }, Outcome::Invalid},
        {"platforms not an object", [](QJsonObject& p) { p.insert("platforms", QJsonArray {}); }, Outcome::Invalid},
        {"entry names another file", [file](QJsonObject& p) {
             // Changes the file name and leaves the address alone, so the two disagree; the next
             // case does it the other way round.
             setEntry(p, "filename", "Sarvel-1.8.5-macos-x86.zip");
             Q_UNUSED(file);
         }, Outcome::Invalid},
        {"url names another file", [](QJsonObject& p) {
             setEntry(p, "url", "https://updates.example/downloads/macos/Sarvel-1.9.0-macos-arm64.zip");
         }, Outcome::Invalid},
        {"other format", [](QJsonObject& p) { setEntry(p, "format", "dmg"); }, Outcome::Invalid},
        {"size at limit", [](QJsonObject& p) { setEntry(p, "size", 536870912.0); }, Outcome::Offer},
        {"size 0", [](QJsonObject& p) { setEntry(p, "size", 0); }, Outcome::Invalid},
        {"size above limit", [](QJsonObject& p) { setEntry(p, "size", 536870913.0); }, Outcome::Invalid},
        {"size fractional", [](QJsonObject& p) { setEntry(p, "size", 1.5); }, Outcome::Invalid},
        {"size as text", [](QJsonObject& p) { setEntry(p, "size", "7"); }, Outcome::Invalid},
        {"size beyond any integer", [](QJsonObject& p) { setEntry(p, "size", 7.7e77); }, Outcome::Invalid},
        {"size negative", [](QJsonObject& p) { setEntry(p, "size", -7); }, Outcome::Invalid},
        {"digest upper case", [](QJsonObject& p) { setEntry(p, "sha256", entryOf(p).value("sha256").toString().toUpper()); }, Outcome::Invalid},
        {"digest of 63", [](QJsonObject& p) { setEntry(p, "sha256", entryOf(p).value("sha256").toString().left(63)); }, Outcome::Invalid},
        {"digest with line feed", [](QJsonObject& p) { setEntry(p, "sha256", QString(entryOf(p).value("sha256").toString() + "\n")); }, Outcome::Invalid},
        {"digest with CR LF", [](QJsonObject& p) { setEntry(p, "sha256", QString(entryOf(p).value("sha256").toString() + "\r\n")); }, Outcome::Invalid},
        {"version with line feed", [](QJsonObject& p) {
             // Puts the line feed into version, file name and address alike. A mere insert would
             // leave them in disagreement, and the case could be refused for that instead.
             p = TestSupport::offerPayload("1.9.0\n", host, "package", now);
         }, Outcome::Invalid},
        {"version with CR LF", [](QJsonObject& p) {
             p = TestSupport::offerPayload("1.9.0\r\n", host, "package", now);
         }, Outcome::Invalid},
        {"date with line feed", [](QJsonObject& p) { p.insert("published_at", QString(time(-60) + "\n")); }, Outcome::Invalid},
        {"url with port 443 written out", [](QJsonObject& p) {
             // Stricter than allowedPackageUrl(), which accepts a written-out port 443 in
             // packageUrls_data(). The feed's address has to be spelled in its plain form.
             setEntry(p, "url", url("https://updates.example:443/downloads/macos/Sarvel-1.8.5-macos-arm64.zip"));
         }, Outcome::Invalid},
        {"url with other port", [](QJsonObject& p) {
             setEntry(p, "url", "https://updates.example:8443/downloads/macos/Sarvel-1.8.5-macos-arm64.zip");
         }, Outcome::Invalid},
        {"url on plain http", [](QJsonObject& p) {
             setEntry(p, "url", "http://updates.example/downloads/macos/Sarvel-1.8.5-macos-arm64.zip");
         }, Outcome::Invalid},
        {"url on another host", [](QJsonObject& p) {
             setEntry(p, "url", "https://evil.example/downloads/macos/Sarvel-1.8.5-macos-arm64.zip");
         }, Outcome::Invalid},
        {"url under releases", [](QJsonObject& p) {
             // This folder is fine for allowedPackageUrl(), but not for a macOS entry, so the
             // parser must check more than that function does.
             setEntry(p, "url", "https://updates.example/downloads/releases/Sarvel-1.8.5-macos-arm64.zip");
         }, Outcome::Invalid},
        {"url with query", [](QJsonObject& p) {
             setEntry(p, "url", "https://updates.example/downloads/macos/Sarvel-1.8.5-macos-arm64.zip?x=1");
         }, Outcome::Invalid},
        {"url with empty fragment", [](QJsonObject& p) {
             // An empty fragment changes nothing about what is fetched, yet the extra character is
             // enough for a refusal.
             setEntry(p, "url", "https://updates.example/downloads/macos/Sarvel-1.8.5-macos-arm64.zip#");
         }, Outcome::Invalid},
        {"url with user", [](QJsonObject& p) {
             setEntry(p, "url", "https://me@updates.example/downloads/macos/Sarvel-1.8.5-macos-arm64.zip");
         }, Outcome::Invalid},
        {"url with percent escape", [](QJsonObject& p) {
             // %2D is an escaped hyphen, so the decoded name would be the right one. The case
             // fails if the parser compares after decoding.
             setEntry(p, "url", "https://updates.example/downloads/macos/Sarvel-1.8.5-macos%2Darm64.zip");
         }, Outcome::Invalid},
        {"url with dot-dot", [](QJsonObject& p) {
             // Resolves to the very path of the valid offer, so it has to be caught before the
             // dots are folded away.
             setEntry(p, "url", "https://updates.example/downloads/macos/../macos/Sarvel-1.8.5-macos-arm64.zip");
         }, Outcome::Invalid},
    };
    return cases;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the one
// it is named after. Payload cases are signed after they are altered, envelope cases mostly
// before, so the first group exercises the content rules and the second the signature rules.
class UpdateFeedTest : public QObject
{
    Q_OBJECT

private slots:
    // Accepted texts have three or four parts, and a missing fourth reads as 0. Refused ones
    // expect zeros in all parts.
    void versions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<uint>>("parts");
        QTest::addRow("four parts") << "1.8.4.4" << true << QList<uint> {1, 8, 4, 4};
        QTest::addRow("three parts") << "1.9.0" << true << QList<uint> {1, 9, 0, 0};
        QTest::addRow("largest part") << "65535.0.0" << true << QList<uint> {65535, 0, 0, 0};
        // Covers too few and too many parts, a leading zero, a suffix, a part above 65535, a
        // leading space, an empty part, a sign and a six-digit part.
        for (const char* bad : {"1.2", "01.2.3", "1.2.3.4.5", "1.2.3-beta", "70000.0.0", " 1.2.3", "1..2.3", "+1.2.3", "123456.1.1"})
            QTest::addRow("%s", bad) << bad << false << QList<uint> {0, 0, 0, 0};
        // "$" alone would also match before a final line break.
        QTest::addRow("line feed") << "1.2.3\n" << false << QList<uint> {0, 0, 0, 0};
        QTest::addRow("carriage return line feed") << "1.2.3\r\n" << false << QList<uint> {0, 0, 0, 0};
    }

    void versions()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<uint>, parts);
        // Filled with nines so that the zeros expected after a refusal, or for a missing fourth
        // part, must have been written by versionParts().
        std::array<quint32, 4> read {9, 9, 9, 9};
        QCOMPARE(Updates::versionParts(text, read), valid);
        QCOMPARE((QList<uint> {read[0], read[1], read[2], read[3]}), parts);
    }

    // Covers both directions, a missing fourth part that equals 0, and parts compared as numbers:
    // as text, "1.10.0" would sort before "1.9.9".
    void versionOrder()
    {
        QCOMPARE(Updates::compareVersions("1.8.5", "1.8.4.4"), 1);
        QCOMPARE(Updates::compareVersions("1.8.4.4", "1.8.5"), -1);
        QCOMPARE(Updates::compareVersions("1.8.4", "1.8.4.0"), 0);
        QCOMPARE(Updates::compareVersions("1.10.0", "1.9.9"), 1);
        QCOMPARE(Updates::compareVersions("2.0.0", "1.2"), 0); // an invalid side compares equal
    }

    // Tests the address check by itself, without a feed around it. It knows nothing of an offered
    // version or platform, which is why names such as a.zip and the releases folder pass here.
    void packageUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::addRow("plain") << "https://updates.example/downloads/macos/Sarvel-1.9.0-macos-arm64.zip" << true;
        QTest::addRow("releases") << "https://updates.example/downloads/releases/sarvel_1.9.0_amd64.deb" << true;
        QTest::addRow("port 443") << "https://updates.example:443/downloads/macos/a.zip" << true;
        QTest::addRow("port 8443") << "https://updates.example:8443/downloads/macos/a.zip" << false;
        QTest::addRow("http") << "http://updates.example/downloads/macos/a.zip" << false;
        QTest::addRow("host case") << "https://Updates.example.com/downloads/macos/a.zip" << false;
        QTest::addRow("other path") << "https://updates.example/files/a.zip" << false;
        QTest::addRow("password") << "https://a:b@updates.example/downloads/macos/a.zip" << false;
        // The bare question mark carries no query text, so testing for an empty query string would
        // not be enough to catch it.
        QTest::addRow("empty query") << "https://updates.example/downloads/macos/a.zip?" << false;
        QTest::addRow("space escape") << "https://updates.example/downloads/macos/a%20b.zip" << false;
        QTest::addRow("dot segment") << "https://updates.example/downloads/macos/./a.zip" << false;
        QTest::addRow("encoded dot-dot") << "https://updates.example/downloads/macos/%2e%2e/a.zip" << false;
    }

    void packageUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // Tolerant parsing lets odd spellings get as far as the check, so a refusal is more likely
        // to come from the rule than from QUrl.
        QCOMPARE(Updates::allowedPackageUrl(QUrl(url, QUrl::TolerantMode), host), allowed);
    }

    // Passes an index instead of the case itself, because a table column needs a type known to
    // Qt's meta-object system, and PayloadCase holds a std::function.
    void payloadRules_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < payloadCases().size(); ++i)
            QTest::addRow("%s", payloadCases().at(i).name) << i;
    }

    // Alters the payload before signing it, so the signature is right in every row and the outcome
    // depends on the content alone.
    void payloadRules()
    {
        QFETCH(int, index);
        const PayloadCase& rule = payloadCases().at(index);
        QJsonObject payload = validPayload();
        rule.mutate(payload);
        const Judged judged = judge(TestSupport::signedFeed(payload, signingKey()), signingKey().publicDer);
        QCOMPARE(outcomeOf(judged), rule.outcome);
        // Having no update is not an error, so NoUpdate must clear the preset text just as an
        // offer does.
        if (rule.outcome != Outcome::Invalid && rule.outcome != Outcome::Unsigned)
            QVERIFY(judged.error.isEmpty());
    }

    // payloadRules() looks at the outcome alone; this one checks that the values of the offer
    // reach the release unchanged.
    void offerFillsTheRecord()
    {
        const Judged judged = judge(TestSupport::signedFeed(validPayload(), signingKey()), signingKey().publicDer);
        QVERIFY(judged.result);
        QVERIFY(judged.release.available);
        QCOMPARE(judged.release.version, QStringLiteral("1.8.5"));
        QCOMPARE(judged.release.fileName, QStringLiteral("Sarvel-1.8.5-macos-arm64.zip"));
        QCOMPARE(judged.release.format, QStringLiteral("zip"));
        // The length of "package", the bytes validPayload() describes.
        QCOMPARE(judged.release.size, 7);
        QCOMPARE(judged.release.notes, QStringLiteral("Fixes."));
        QCOMPARE(judged.release.url.toString(), QStringLiteral("https://updates.example/downloads/macos/Sarvel-1.8.5-macos-arm64.zip"));
        QCOMPARE(judged.release.sha256, QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex());
        // The running version must itself be valid.
        QCOMPARE(outcomeOf(judge(TestSupport::signedFeed(validPayload(), signingKey()), signingKey().publicDer, "1.8")),
            Outcome::Invalid);
    }

    // Rows that break the envelope expect Unsigned even where the payload inside is a perfectly
    // good offer. Invalid is left for bodies that are no JSON object, a body that is too long, and
    // signed bytes that are not a payload object.
    void envelopeRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        const QByteArray payload = compact(validPayload());
        // A sound key pair that the parser isn't given, for signatures that are well formed but by
        // the wrong signer.
        const SigningKey other = SigningKey::generate();
        // Signs the valid payload, applies the edit to the finished envelope and serialises it
        // again, so the signature still belongs to the original bytes.
        const auto edited = [&payload](const std::function<void(QJsonObject&)>& edit) {
            QJsonObject object = envelopeObject(payload);
            edit(object);
            return compact(object);
        };
        QTest::addRow("empty body") << QByteArray() << int(Outcome::Invalid);
        QTest::addRow("not json") << QByteArray("<html>") << int(Outcome::Invalid);
        QTest::addRow("array") << QByteArray("[]") << int(Outcome::Invalid);
        // The bare payload without an envelope. Its content is valid, so the missing signature has
        // to be what gets reported.
        QTest::addRow("unsigned feed") << compact(validPayload()) << int(Outcome::Unsigned);
        QTest::addRow("schema 2") << edited([](QJsonObject& e) { e.insert("schema_version", 2); }) << int(Outcome::Unsigned);
        QTest::addRow("algorithm lower case") << edited([](QJsonObject& e) { e.insert("algorithm", "ed25519"); }) << int(Outcome::Unsigned);
        // The signature still fits the expected key here; a key id that names another key is
        // reason enough to refuse.
        QTest::addRow("other key id") << edited([&other](QJsonObject& e) { e.insert("key_id", other.keyId()); }) << int(Outcome::Unsigned);
        QTest::addRow("key id not text") << edited([](QJsonObject& e) { e.insert("key_id", 5); }) << int(Outcome::Unsigned);
        // The reverse of the row before last: the key id is the expected one, but the signature
        // was made with the other secret.
        QTest::addRow("signed by another key") << edited([&other, &payload](QJsonObject& e) {
            e.insert("signature", QString::fromLatin1(other.sign(payload).toBase64()));
        }) << int(Outcome::Unsigned);
        QTest::addRow("bad signature") << edited([&payload](QJsonObject& e) {
            QByteArray signature = signingKey().sign(payload);
            // Flips a single bit and keeps the length at 64 bytes, so the signature has to fail in
            // verification and not for its size.
            signature[10] = char(signature[10] ^ 1);
            e.insert("signature", QString::fromLatin1(signature.toBase64()));
        }) << int(Outcome::Unsigned);
        QTest::addRow("payload altered after signing") << edited([&payload](QJsonObject& e) {
            QByteArray changed = payload;
            // Changes version, file name and address together, which leaves a consistent offer of
            // the same length that the signature alone gives away.
            changed.replace("1.8.5", "1.8.6");
            e.insert("payload", QString::fromLatin1(changed.toBase64()));
        }) << int(Outcome::Unsigned);
        QTest::addRow("short signature") << edited([](QJsonObject& e) { e.insert("signature", "AAAA"); }) << int(Outcome::Unsigned);
        // Non-canonical base64 refuses the feed even though the signature itself is right.
        {
            // Trailing spaces are legal in JSON, so the padded text is still a valid payload. A
            // size of 600 would become 601, which leaves one byte over and gives two "=" signs; a
            // size that already needs padding stays as it is.
            QByteArray unaligned = payload; // a size that needs padding
            while (unaligned.size() % 3 == 0)
                unaligned += ' ';
            QJsonObject object = envelopeObject(unaligned);
            QString text = object.value("payload").toString();
            // Stops here if there is no padding to remove, since the row would then test an intact
            // envelope.
            QVERIFY(text.endsWith('='));
            while (text.endsWith('='))
                text.chop(1);
            object.insert("payload", text);
            QTest::addRow("payload without padding") << compact(object) << int(Outcome::Unsigned);
        }
        QTest::addRow("payload over lines") << edited([](QJsonObject& e) {
            QString text = e.value("payload").toString();
            // A decoder that skips line breaks would still arrive at the signed bytes, so the text
            // itself has to be checked.
            text.insert(8, '\n');
            e.insert("payload", text);
        }) << int(Outcome::Unsigned);
        QTest::addRow("payload with foreign character") << edited([](QJsonObject& e) {
            QString text = e.value("payload").toString();
            // The hyphen belongs to the URL-safe base64 alphabet, not to the standard one that
            // envelope() writes.
            text[4] = '-';
            e.insert("payload", text);
        }) << int(Outcome::Unsigned);
        QTest::addRow("signature spare bits") << edited([](QJsonObject& e) {
            QString text = e.value("signature").toString(); // 64 bytes end in "==": the last digit has 4 spare bits
            text[text.size() - 3] = QChar(text.at(text.size() - 3).unicode() == 'A' ? 'B' : 'A');
            e.insert("signature", text);
        }) << int(Outcome::Unsigned);
        // The signature is right, so the body gets past that stage and is refused for its content:
        // an array where an object is needed.
        QTest::addRow("signed bytes not an object")
            << TestSupport::envelope("[1,2]", signingKey()) << int(Outcome::Invalid);

        QByteArray padded = TestSupport::signedFeed(validPayload(), signingKey());
        padded.chop(1);
        // Reopens the object, which lost its closing brace above, and adds a member up to the
        // limit. The 14 counts the fixed characters: 12 before the filler and 2 after it. An extra
        // envelope member does no harm, so the row still expects an offer.
        padded += ",\"padding\":\"" + QByteArray(131072 - padded.size() - 14, 'x') + "\"}";
        QTest::addRow("exactly 131072 bytes") << padded << int(Outcome::Offer);
        QByteArray over = padded;
        // Goes in front of the closing quote and brace, so the body stays valid JSON and differs
        // from the row before by its length alone.
        over.insert(over.size() - 2, 'x');
        QTest::addRow("131073 bytes") << over << int(Outcome::Invalid);
    }

    void envelopeRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        // Guards the arithmetic of that row: a body a little shorter would also be accepted and
        // the limit would go untested.
        if (QByteArray(QTest::currentDataTag()) == "exactly 131072 bytes")
            QCOMPARE(body.size(), 131072);
        QCOMPARE(int(outcomeOf(judge(body, signingKey().publicDer))), outcome);
    }

    // The feed is good in both checks, so the refusal comes from the key that the parser was
    // given.
    void keyMustBeAWellFormedDerKey()
    {
        const QByteArray feed = TestSupport::signedFeed(validPayload(), signingKey());
        QCOMPARE(outcomeOf(judge(feed, QByteArray())), Outcome::Unsigned);
        QByteArray wrongHeader = signingKey().publicDer;
        // Changes a length byte of the DER header from 5 to 6. The size of 44 and the raw key
        // after the header stay right, so the header itself must be compared.
        wrongHeader[3] = 0x06;
        QCOMPARE(outcomeOf(judge(feed, wrongHeader)), Outcome::Unsigned);
    }

    // Two spellings give the same DER key: base64 of all 44 bytes, or hex of the raw 32 that
    // follow the 12-byte header. Base64 of the raw key is refused, and a refusal shows as an empty
    // array.
    void buildSettingKeyForms()
    {
        const QByteArray der = signingKey().publicDer;
        QCOMPARE(Updates::decodePublicKey(der.toBase64()), der);
        QCOMPARE(Updates::decodePublicKey(der.mid(12).toHex()), der);
        QCOMPARE(Updates::decodePublicKey(QByteArray()), QByteArray());
        QCOMPARE(Updates::decodePublicKey(der.mid(12).toBase64()), QByteArray());
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(UpdateFeedTest)
#include "tst_updatefeed.moc"
