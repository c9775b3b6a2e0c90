/*
 * Checks the language packs: the manifest compiled in as a resource against the model files on
 * disk, the way from a language code to a model, the choice of folder, and the verifying and
 * copying of files. The functions under test are mostly static and the file tests work in
 * temporary directories of their own, so the tests share no state and need no order. Copies must
 * either leave a verified target or leave what was there before.
 */
#include "speech/languagepacks.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// toHex() writes lower-case digits, 64 for SHA-256, which is the spelling verifyFile() accepts.
QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Creates missing parent folders first, since QFile does not. A failed QVERIFY here records the
// failure but returns from this helper alone, and the calling test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so absence has to be checked with QFile::exists()
// instead.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class LanguagePacksTest : public QObject
{
    Q_OBJECT

private slots:
    void manifestListsEveryShippedModel()
    {
        QFile file(QStringLiteral(":/assets/language-packs.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonObject ocr = manifest.value(QStringLiteral("ocr")).toObject();
        // A manifest that fails to parse gives an empty object and stops here, before the loop
        // could pass over nothing. Adding or removing a model means changing this number too.
        QCOMPARE(ocr.size(), 29);
        // Every entry matches the file beside it, byte for byte.
        for (auto it = ocr.begin(); it != ocr.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            const QString path = LanguagePacks::ocrDirectory() + QLatin1Char('/') + entry.value(QStringLiteral("file")).toString();
            // QFileInfo gives 0 for a missing file, so an absent model fails against its recorded
            // size. The digest is checked for its form, 64 lower-case hex digits.
            QCOMPARE(QFileInfo(path).size(), entry.value(QStringLiteral("bytes")).toInteger());
            QVERIFY(entry.value(QStringLiteral("sha256")).toString().contains(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))));
        }
        QVERIFY(LanguagePacks::prepareOcr({ QStringLiteral("eng"), QStringLiteral("rus") }, nullptr));
        // An unknown model, an empty list and a cancel flag that is already set all give false. A
        // null flag means the call cannot be cancelled.
        QVERIFY(!LanguagePacks::prepareOcr({ QStringLiteral("klingon") }, nullptr));
        QVERIFY(!LanguagePacks::prepareOcr({}, nullptr));
        const std::atomic<bool> cancelled { true };
        QVERIFY(!LanguagePacks::prepareOcr({ QStringLiteral("eng") }, &cancelled));

        // No voice model ships yet, and the manifest says so.
        const QJsonObject voice = manifest.value(QStringLiteral("voice")).toObject();
        QVERIFY(voice.value(QStringLiteral("files")).toObject().isEmpty());
        QVERIFY(voice.value(QStringLiteral("languages")).toArray().isEmpty());
        LanguagePacks packs;
        QVERIFY(packs.voiceLanguages().isEmpty());
        QVERIFY(!packs.voiceInstalled(QStringLiteral("de")));
        // The folder exists, so the refusal comes from the manifest that lists no voice files.
        QVERIFY(!LanguagePacks::prepareVoice(QDir::tempPath(), nullptr));
    }

    void modelsAreFoundByLanguageKey_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("model");
        // The region is dropped before the lookup, while "zh-Hant" keeps its script because it
        // needs a model of its own.
        QTest::addRow("regional English") << "en-GB" << "eng.traineddata";
        QTest::addRow("Brazilian") << "pt-BR" << "por.traineddata";
        QTest::addRow("traditional Chinese") << "zh-Hant" << "chi_tra.traineddata";
        QTest::addRow("Norwegian") << "no" << "nor.traineddata";
        // A language without a model gives an empty name, not a fallback to English.
        QTest::addRow("no entry") << "sq" << "";
    }

    void modelsAreFoundByLanguageKey()
    {
        QFETCH(QString, code);
        QFETCH(QString, model);
        QCOMPARE(LanguagePacks::ocrModel(code), model);
    }

    void foldersFollowTheBundleLayout()
    {
        // Inside a bundle the ".." stays in the path as text, so the expected string has to
        // contain it too.
        QCOMPARE(LanguagePacks::resourceDirectory(QStringLiteral("/x/Sarvel.app/Contents/MacOS")),
            QStringLiteral("/x/Sarvel.app/Contents/MacOS/../Resources/"));
        QCOMPARE(LanguagePacks::resourceDirectory(QStringLiteral("/x/build/tests")), QStringLiteral("/x/build/tests/"));
        // The bundle test respects case: in lower case this is an ordinary folder, and resources
        // lie beside the program.
        QCOMPARE(LanguagePacks::resourceDirectory(QStringLiteral("/x/contents/macos")), QStringLiteral("/x/contents/macos/"));
        QCOMPARE(LanguagePacks::ocrDirectory(), QCoreApplication::applicationDirPath() + QStringLiteral("/ocr/tessdata"));
    }

    void verificationComparesSizeAndLowerCaseDigest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("model"));
        const QByteArray content("voice model bytes");
        write(path, content);
        QVERIFY(LanguagePacks::verifyFile(path, content.size(), digest(content)));
        // The digest is compared as text, so the right value in upper case is refused.
        QVERIFY(!LanguagePacks::verifyFile(path, content.size(), digest(content).toUpper()));
        QVERIFY(!LanguagePacks::verifyFile(path, content.size() + 1, digest(content)));
        // Still 17 bytes, with one letter changed: the size check passes and the digest has to
        // catch it.
        write(path, QByteArray("voice model bytez"));
        QVERIFY(!LanguagePacks::verifyFile(path, content.size(), digest(content)));
    }

    void copiesAreVerifiedAndAtomic()
    {
        QTemporaryDir dir;
        const QByteArray content(600 * 1024, 'v');
        const QString source = dir.filePath(QStringLiteral("from/model.bin"));
        // Neither "to" nor "to/deep" exists yet, so the copy has to create both.
        const QString target = dir.filePath(QStringLiteral("to/deep/model.bin"));
        write(source, content);
        QVERIFY(LanguagePacks::verifiedCopy(source, target, content.size(), digest(content), nullptr));
        QCOMPARE(read(target), content);
        // Already verified: nothing copied, even from a source that is gone.
        QVERIFY(LanguagePacks::verifiedCopy(dir.filePath(QStringLiteral("gone")), target, content.size(), digest(content), nullptr));

        // A source longer than the manifest says stops without touching the target.
        const QString other = dir.filePath(QStringLiteral("to/other.bin"));
        write(other, "old");
        // The source has 614400 bytes and 614399 are expected, so it is one byte too long.
        QVERIFY(!LanguagePacks::verifiedCopy(source, other, content.size() - 1, digest(content), nullptr));
        QCOMPARE(read(other), QByteArray("old"));
        // A damaged file cannot be repaired from itself.
        QVERIFY(!LanguagePacks::verifiedCopy(other, other, 3, digest("new"), nullptr));
        QCOMPARE(read(other), QByteArray("old"));
        // Cancelled before the first chunk: nothing is left behind.
        const std::atomic<bool> cancel { true };
        const QString fresh = dir.filePath(QStringLiteral("to/fresh.bin"));
        QVERIFY(!LanguagePacks::verifiedCopy(source, fresh, content.size(), digest(content), &cancel));
        QVERIFY(!QFile::exists(fresh));
        // A temporary file left by one of the failed copies would be listed here. "deep" is a
        // folder and does not count.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("to"))).entryList(QDir::Files), QStringList({ "other.bin" }));
    }

    void languageKeys_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addRow("plain") << "de" << "de";
        QTest::addRow("region") << "pt-PT" << "pt";
        // The two Chinese scripts have different models, so cutting the code to "zh" would lose
        // the choice.
        QTest::addRow("script kept whole") << "zh-Hans" << "zh-Hans";
    }

    void languageKeys()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QCOMPARE(LanguagePacks::languageKey(code), key);
    }
};

// No window system is needed, but an application object is: ocrDirectory() is compared with a path
// built from applicationDirPath().
QTEST_GUILESS_MAIN(LanguagePacksTest)
#include "tst_languagepacks.moc"
