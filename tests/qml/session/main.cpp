// Runs the workspace on a real Session in mock mode (no token), with fakes of
// the other context objects.

#include "app/imageproviders.h"
#include "app/session.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

namespace {

// "FakeOfflineSpeech.qml" → "offlineSpeech".
QString contextName(const QString &fileName)
{
    QString name = fileName.chopped(4).mid(4);
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return name;
}

} // namespace

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QDir fonts(QStringLiteral(":/assets/fonts"));
        for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("icons"), new IconProvider);
        m_folder = std::make_unique<QTemporaryDir>();
        // No endpoint and no token: the session answers with its built-in examples.
        auto *session = new Session(engine, QUrl(), QByteArray(), m_folder->filePath(QStringLiteral("settings.ini")));
        engine->rootContext()->setContextProperty(QStringLiteral("app"), session);
        const QDir fakes(QStringLiteral(":/tests/fakes"));
        for (const QString &file : fakes.entryList({QStringLiteral("Fake*.qml")}, QDir::Files)) {
            QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/tests/fakes/") + file));
            QObject *fake = component.create();
            if (!fake) {
                qWarning("%s", qPrintable(component.errorString()));
                continue;
            }
            fake->setParent(engine);
            engine->rootContext()->setContextProperty(contextName(file), fake);
        }
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

QUICK_TEST_MAIN_WITH_SETUP(sessionworkspace, Setup)

#include "main.moc"
