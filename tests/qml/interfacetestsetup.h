#pragma once

// The set-up both interface test executables share: the interface fonts and
// style, the interface module, the accessibility probe and the QML fakes of
// the context objects, around the context objects each executable adds.

#include "accessibilityprobe.h"
#include "qmltestsetup.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>

class InterfaceTestSetup : public QObject
{
    Q_OBJECT

public:
    // Fake<Name>.qml files of `fakeFolders` are installed after the shared fakes.
    explicit InterfaceTestSetup(const QStringList &fakeFolders = {})
        : m_fakeFolders(fakeFolders)
    {
    }

public slots:
    void applicationAvailable()
    {
        QmlTestSetup::installFontsAndStyle();
        // Catalog tests read the compiled-in sources and catalogs (qrc) through XMLHttpRequest.
        qputenv("QML_XHR_ALLOW_FILE_READ", "1");
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlTestSetup::installInterface(engine);
        addContext(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("accessibilityProbe"), new AccessibilityProbe(engine));
        QmlTestSetup::installFakes(engine);
        for (const QString &folder : m_fakeFolders)
            QmlTestSetup::installFakes(engine, folder);
    }

protected:
    // The executable's own context objects and image providers.
    virtual void addContext(QQmlEngine *engine) = 0;

private:
    QStringList m_fakeFolders;
};
