/*
 * Checks how the program names its installation to the service: the id kept in the settings, the
 * request headers that carry it, and the two checks on a client token. Before each test, and
 * before each data row, init() points QSettings at a new empty directory, so no test sees an id
 * stored by another. The tests look at the store through settings(), which opens the same ini file
 * that ClientIdentity::value() works on. Organization and application names there must therefore
 * stay equal to the ones the tested code uses.
 */
#include "core/clientidentity.h"

#include <QNetworkRequest>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class ClientIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstUseCreatesStoresAndKeepsTheId();
    void invalidStoredIdIsReplaced_data();
    void invalidStoredIdIsReplaced();
    void idPatternIsExact_data();
    void idPatternIsExact();
    void unwritableStoreGivesNoIdAndNoHeader();
    void headersAreSetInOrderWithLinuxPlatform();
    void onlyPrefixedTokensAreAccepted_data();
    void onlyPrefixedTokensAreAccepted();
    void tokenTravelsOnlyOverHttpsOrLoopback_data();
    void tokenTravelsOnlyOverHttpsOrLoopback();

private:
    // Each call returns a temporary that dies at the end of the full expression, and its
    // destructor writes pending changes to the file. A setValue() through it is therefore stored
    // before the next statement runs.
    QSettings settings() const
    {
        return QSettings(QSettings::IniFormat, QSettings::UserScope,
                         QStringLiteral("ZidorirezoVuzividadaz"), QStringLiteral("Zidaririzi"));
    }

    // Owns the directory that holds the ini file; the directory is deleted when init() replaces it
    // for the next test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ClientIdentityTest::init()
{
    QStandardPaths::setTestModeEnabled(true);
    m_dir = std::make_unique<QTemporaryDir>();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Only affects QSettings objects created afterwards, so the path has to be set before a test
    // first touches the settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir->path());
}

void ClientIdentityTest::firstUseCreatesStoresAndKeepsTheId()
{
    // An empty store at the start proves that the id found below was written by value() and was
    // not left over.
    QVERIFY(!settings().contains(QStringLiteral("serviceClientId")));
    const QString id = ClientIdentity::value();
    QVERIFY(ClientIdentity::valid(id));
    QCOMPARE(settings().value(QStringLiteral("serviceClientId")).toString(), id);
    // A second call must read the stored id back; a newly generated one would differ.
    QCOMPARE(ClientIdentity::value(), id);
}

void ClientIdentityTest::invalidStoredIdIsReplaced_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addRow("upper case") << QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    QTest::addRow("braces") << QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    // The third group starts with the version digit, here 1 where 4 is required.
    QTest::addRow("version 1") << QStringLiteral("0f8fad5b-d9cb-169f-a165-70867728950e");
    // The fourth group has to start with 8, 9, a or b; c lies just outside that range.
    QTest::addRow("variant c") << QStringLiteral("0f8fad5b-d9cb-469f-c165-70867728950e");
    QTest::addRow("garbage") << QStringLiteral("not an id");
}

void ClientIdentityTest::invalidStoredIdIsReplaced()
{
    QFETCH(QString, stored);
    settings().setValue(QStringLiteral("serviceClientId"), stored);
    const QString id = ClientIdentity::value();
    QVERIFY(ClientIdentity::valid(id));
    // If valid() wrongly accepted a row, value() could hand the stored text back and the check
    // above would still pass; this one would not.
    QVERIFY(id != stored);
    QCOMPARE(settings().value(QStringLiteral("serviceClientId")).toString(), id);
}

void ClientIdentityTest::idPatternIsExact_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("valid");
    QTest::addRow("lower v4") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e") << true;
    QTest::addRow("variant 8") << QStringLiteral("0f8fad5b-d9cb-469f-8165-70867728950e") << true;
    QTest::addRow("variant b") << QStringLiteral("0f8fad5b-d9cb-469f-b165-70867728950e") << true;
    // A regular expression closed with $ alone also matches before a final line feed, so this row
    // demands a match to the very end.
    QTest::addRow("trailing line feed") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e\n") << false;
    // The last group has 11 digits in place of 12.
    QTest::addRow("short") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950") << false;
    QTest::addRow("empty") << QString() << false;
}

void ClientIdentityTest::idPatternIsExact()
{
    QFETCH(QString, id);
    QFETCH(bool, valid);
    QCOMPARE(ClientIdentity::valid(id), valid);
}

void ClientIdentityTest::unwritableStoreGivesNoIdAndNoHeader()
{
    // A regular file where the settings folder should be: nothing can be stored.
    QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
    // Opening for writing creates the file, so the path below names something that exists and
    // cannot hold a directory.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the path from init() for this test only, as init() sets it again before the next
    // one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocker.fileName());
    QCOMPARE(ClientIdentity::value(), QString());

    QNetworkRequest request;
    addClientHeaders(request);
    QVERIFY(!request.hasRawHeader("X-Sarvel-Installation"));
    // One fewer than the five headers that the next test finds added: without an id the
    // installation header is left out, not sent empty.
    QCOMPARE(request.rawHeaderList().size(), 4);
}

void ClientIdentityTest::headersAreSetInOrderWithLinuxPlatform()
{
    QNetworkRequest request;
    // A header set beforehand must survive with its value and stay in front of the added ones.
    request.setRawHeader("Accept", "text/event-stream");
    addClientHeaders(request);
    const QList<QByteArray> expected = {"Accept", "X-Sarvel-Platform", "X-Sarvel-Version",
                                        "X-Sarvel-Statistics", "X-Sarvel-Installation",
                                        "User-Agent"};
    QCOMPARE(request.rawHeaderList(), expected);
    QCOMPARE(request.rawHeader("Accept"), QByteArray("text/event-stream"));
    QCOMPARE(request.rawHeader("X-Sarvel-Platform"), QByteArray("linux"));
    // The version is written out here and again in the User-Agent, so both lines change together
    // with the version sent.
    QCOMPARE(request.rawHeader("X-Sarvel-Version"), QByteArray("1.8.4.4"));
    QCOMPARE(request.rawHeader("X-Sarvel-Statistics"), QByteArray("v1"));
    QCOMPARE(request.rawHeader("X-Sarvel-Installation"), ClientIdentity::value().toUtf8());
    QCOMPARE(request.rawHeader("User-Agent"), QByteArray("Sarvel/1.8.4.4 (linux)"));
}

void ClientIdentityTest::onlyPrefixedTokensAreAccepted_data()
{
    QTest::addColumn<QByteArray>("configured");
    QTest::addColumn<bool>("accepted");
    // All non-empty rows share this tail, so only the four bytes in front can decide whether a
    // token is accepted.
    const QByteArray tail(43, 'A');
    QTest::addRow("prefixed") << QByteArray("svl_" + tail) << true;
    QTest::addRow("empty") << QByteArray() << false;
    QTest::addRow("upper prefix") << QByteArray("SVL_" + tail) << false;
    QTest::addRow("other prefix") << QByteArray("abc_" + tail) << false;
}

void ClientIdentityTest::onlyPrefixedTokensAreAccepted()
{
    QFETCH(QByteArray, configured);
    QFETCH(bool, accepted);
    // An accepted token must come back unchanged, while a refused one turns into an empty array
    // and not into an error.
    QCOMPARE(acceptedClientToken(configured), accepted ? configured : QByteArray());
}

void ClientIdentityTest::tokenTravelsOnlyOverHttpsOrLoopback_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::addRow("https") << "https://api.example.com/api/translate" << true;
    QTest::addRow("loopback v4") << "http://127.0.0.1:8080/api/translate" << true;
    // Any 127.x.x.x address counts as loopback, not just 127.0.0.1.
    QTest::addRow("loopback range") << "http://127.3.2.1/api/translate" << true;
    QTest::addRow("loopback v6") << "http://[::1]:9000/api/translate" << true;
    QTest::addRow("localhost") << "http://localhost:9000/api/translate" << true;
    QTest::addRow("plain remote") << "http://api.example.com/api/translate" << false;
    // A private address still means sending over a network, so plain http is refused there.
    QTest::addRow("plain private") << "http://10.0.0.1/api/translate" << false;
    QTest::addRow("loopback lookalike") << "http://127.0.0.1.example.com/" << false;
    // A loopback host is not enough by itself, the scheme has to be http or https as well.
    QTest::addRow("other scheme") << "ftp://127.0.0.1/api/translate" << false;
    QTest::addRow("relative") << "/api/translate" << false;
    QTest::addRow("empty") << "" << false;
}

void ClientIdentityTest::tokenTravelsOnlyOverHttpsOrLoopback()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(tokenTransportAllowed(QUrl(url)), allowed);
}

QTEST_GUILESS_MAIN(ClientIdentityTest)
#include "tst_clientidentity.moc"
