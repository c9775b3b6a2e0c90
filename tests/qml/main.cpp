// Runs the interface tests with fakes of the context objects in every engine.

#include "app/imageproviders.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

namespace {

// "FakeLearningAudio.qml" → "learningAudio".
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
        const QDir fonts(QStringLiteral(":/assets/fonts"));
        for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        QQuickStyle::setStyle(QStringLiteral("Basic"));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->addImageProvider(QStringLiteral("icons"), new IconProvider);
        // Where the gallery test saves its pictures; empty means nowhere.
        engine->rootContext()->setContextProperty(QStringLiteral("galleryFolder"),
                                                  qEnvironmentVariable("SARVEL_GALLERY_DIR"));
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
};

QUICK_TEST_MAIN_WITH_SETUP(interface, Setup)

#include "main.moc"
