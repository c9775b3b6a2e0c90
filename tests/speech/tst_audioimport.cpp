// What the audio import takes in: local audio files by extension, and the
// clipboard's files; refused content ends in its error code.
#include "app/session.h"
#include "speech/audioimport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class AudioImportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        for (const QString& name : {QStringLiteral("talk.wav"), QStringLiteral("LOUD.MP3"),
                 QStringLiteral("notes.txt"), QStringLiteral("second.ogg")}) {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
    }

    void init()
    {
        m_session = std::make_unique<Session>(nullptr, QUrl(), QByteArray(), m_dir.filePath(QStringLiteral("s.ini")));
        m_audio = std::make_unique<AudioImport>(m_session.get(), QUrl(), QByteArray(), 100000);
    }

    void cleanup()
    {
        m_audio.reset();
        m_session.reset();
    }

    void acceptsOnlyExistingLocalAudioFiles_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("wav") << local(QStringLiteral("talk.wav")) << true;
        QTest::addRow("upper-case extension") << local(QStringLiteral("LOUD.MP3")) << true;
        QTest::addRow("text file") << local(QStringLiteral("notes.txt")) << false;
        QTest::addRow("missing file") << local(QStringLiteral("gone.wav")) << false;
        QTest::addRow("web address") << QStringLiteral("https://example.com/talk.wav") << false;
        QTest::addRow("empty") << QString() << false;
    }

    void acceptsOnlyExistingLocalAudioFiles()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(m_audio->accepts(url), accepted);
    }

    void refusedFileOpensTheDialogAndReportsItsFormat()
    {
        QStringList order;
        connect(m_audio.get(), &AudioImport::opened, this, [&] { order << QStringLiteral("opened"); });
        connect(m_audio.get(), &AudioImport::changed, this, [&] { order << m_audio->state(); });
        m_audio->file(local(QStringLiteral("notes.txt")));
        QCOMPARE(order, (QStringList{QStringLiteral("opened"), QStringLiteral("error")}));
        QCOMPARE(m_audio->error(), QStringLiteral("audioFormat"));
        QCOMPARE(m_audio->name(), QString());
        QVERIFY(!m_audio->hasAudio());

        m_audio->clear();
        QCOMPARE(m_audio->state(), QStringLiteral("empty"));
        QCOMPARE(m_audio->error(), QString());
    }

    void clipboardWithSeveralAudioFilesIsRefused()
    {
        auto* data = new QMimeData;
        data->setUrls({QUrl(local(QStringLiteral("talk.wav"))), QUrl(local(QStringLiteral("second.ogg")))});
        QGuiApplication::clipboard()->setMimeData(data);
        QSignalSpy opened(m_audio.get(), &AudioImport::opened);
        QVERIFY(m_audio->pasteClipboard());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(m_audio->state(), QStringLiteral("error"));
        QCOMPARE(m_audio->error(), QStringLiteral("oneAudio"));
    }

    void clipboardTextIsLeftAlone()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
        QSignalSpy changed(m_audio.get(), &AudioImport::changed);
        QVERIFY(!m_audio->pasteClipboard());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_audio->state(), QStringLiteral("empty"));
    }

private:
    QString local(const QString& name) const { return QUrl::fromLocalFile(m_dir.filePath(name)).toString(); }

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<AudioImport> m_audio;
};

QTEST_MAIN(AudioImportTest)
#include "tst_audioimport.moc"
