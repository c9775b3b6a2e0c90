// Runs the learning screens' interface tests against the real learning
// controller, each test file on a fresh learner store of its own.

#include "tests/qml/interfacetestsetup.h"
#include "app/imageproviders.h"
#include "learning/services/learningcontroller.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QtQuickTest>

namespace {

// What a test needs beside the context objects: a fresh controller on a store
// of its choice, and the folder of the stored fixtures.
class LearningTest : public QObject
{
    Q_OBJECT

public:
    // What the voice and the recogniser report to the controller: the current
    // phrase played to its end, a transcript recognised for the current exercise.
    Q_INVOKABLE void finishPhrase()
    {
        if (auto *controller = static_cast<LearningController *>(m_learning.data()))
            controller->acknowledgeListening(controller->audioKey());
    }

    Q_INVOKABLE void recognise(const QString &text)
    {
        if (auto *controller = static_cast<LearningController *>(m_learning.data()))
            controller->receiveSpeech(controller->audioKey(), text);
    }

    explicit LearningTest(QQmlEngine *engine)
        : QObject(engine)
        , m_engine(engine)
    {
        resetLearning();
    }

    // A new controller on an empty store, or on the fixture store
    // fixtures/<fixture>.json; every binding on `learning` follows it. An
    // online controller has a token and a loopback address that answers nothing.
    Q_INVOKABLE QObject *resetLearning(const QString &fixture = QString(), bool online = false)
    {
        const QString path = m_folder.filePath(QStringLiteral("learning-%1.json").arg(++m_stores));
        if (!fixture.isEmpty()) {
            QFile::remove(path);
            if (!QFile::copy(QStringLiteral(LEARNING_FIXTURES_DIR "/") + fixture + QStringLiteral(".json"), path))
                qWarning("no learner fixture %s", qPrintable(fixture));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        QObject *previous = m_learning;
        m_learning = online ? new LearningController(this, path, QUrl(QStringLiteral("http://127.0.0.1:9/")),
                                                     QByteArrayLiteral("test-token"))
                            : new LearningController(this, path);
        m_engine->rootContext()->setContextProperty(QStringLiteral("learning"), m_learning);
        if (previous)
            previous->deleteLater();
        return m_learning;
    }

    // What a started conversation does to the controller, without the service.
    Q_INVOKABLE bool enterConversation(const QString &unit)
    {
        return m_learning && static_cast<LearningController *>(m_learning.data())->enterConversation(unit);
    }

    Q_INVOKABLE QString storePath() const
    {
        return m_learning ? static_cast<LearningController *>(m_learning.data())->storagePath() : QString();
    }

private:
    QQmlEngine *m_engine;
    QTemporaryDir m_folder;
    QPointer<QObject> m_learning;
    int m_stores = 0;
};

} // namespace

class Setup : public InterfaceTestSetup
{
public:
    Setup()
        : InterfaceTestSetup({QStringLiteral(":/tests/learning/fakes")})
    {
    }

protected:
    void addContext(QQmlEngine *engine) override
    {
        engine->addImageProvider(QStringLiteral("learningart"), new LearningArtProvider);
        engine->rootContext()->setContextProperty(QStringLiteral("learningTest"), new LearningTest(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(learning, Setup)

#include "main.moc"
