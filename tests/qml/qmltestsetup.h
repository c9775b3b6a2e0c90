#pragma once

// Set-up shared by the Qt Quick Test executables: the interface fonts and style,
// and the QML fakes of the context objects.

#include "app/imageproviders.h"

#include <QDir>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>

namespace QmlTestSetup {

inline void installFontsAndStyle()
{
    const QDir fonts(QStringLiteral(":/assets/fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

// The interface module, its icon and brand pictures, and where gallery tests
// save their pictures (empty means nowhere).
inline void installInterface(QQmlEngine *engine)
{
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->addImageProvider(QStringLiteral("icons"), new IconProvider);
    engine->addImageProvider(QStringLiteral("brand"), new BrandImageProvider);
    engine->rootContext()->setContextProperty(QStringLiteral("galleryFolder"),
                                              qEnvironmentVariable("SARVEL_GALLERY_DIR"));
}

// "FakeLearningAudio.qml" → "learningAudio".
inline QString contextName(const QString &fileName)
{
    QString name = fileName.chopped(4).mid(4);
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return name;
}

// Every Fake<Name>.qml of the folder becomes the context object <name>.
inline void installFakes(QQmlEngine *engine, const QString &folder = QStringLiteral(":/tests/fakes"))
{
    const QDir fakes(folder);
    for (const QString &file : fakes.entryList({QStringLiteral("Fake*.qml")}, QDir::Files)) {
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc") + fakes.filePath(file)));
        QObject *fake = component.create();
        if (!fake) {
            qWarning("%s", qPrintable(component.errorString()));
            continue;
        }
        fake->setParent(engine);
        engine->rootContext()->setContextProperty(contextName(file), fake);
    }
}

} // namespace QmlTestSetup
