// Runs the workspace on a real Session in mock mode (no token), with fakes of
// the other context objects.

#include "app/imageproviders.h"
#include "session/session.h"
#include "../qmltestsetup.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        QmlTestSetup::installFontsAndStyle();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("icons"), new IconProvider);
        engine->addImageProvider(QStringLiteral("brand"), new BrandImageProvider);
        engine->addImageProvider(QStringLiteral("learningart"), new LearningArtProvider);
        m_folder = std::make_unique<QTemporaryDir>();
        // No endpoint and no token: the session answers with its built-in examples.
        auto *session = new Session(engine, QUrl(), QByteArray(), m_folder->filePath(QStringLiteral("settings.ini")));
        engine->rootContext()->setContextProperty(QStringLiteral("app"), session);
        QmlTestSetup::installFakes(engine);
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

QUICK_TEST_MAIN_WITH_SETUP(sessionworkspace, Setup)

#include "main.moc"
