#pragma once

// Set-up shared by the Qt Quick Test executables: the interface fonts and style,
// and the QML fakes of the context objects.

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
