#pragma once

// The set-up both interface test executables share: the interface fonts and
// style, the interface module, the accessibility probe and the QML fakes of
// the context objects, around the context objects each executable adds.
// Each test's window carries the window-wide focus rule, as the app's windows do.

#include "accessibilityprobe.h"
#include "qmltestsetup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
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
        QCoreApplication::instance()->installEventFilter(this);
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

    // A test's view gets the focus keeper when it first shows; the windows a
    // test makes of the app's own (the main and quick windows) bring theirs.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *view = qobject_cast<QQuickView *>(watched);
        if (event->type() == QEvent::Show && view && view->engine() && !view->property("focusKeeper").isValid()) {
            QQmlComponent component(view->engine(), QUrl(QStringLiteral("qrc:/qt/qml/Zidaririzi/FocusKeeper.qml")));
            // A test's own top is its TestCase: what one test leaves behind is never handed to the next.
            QObject *keeper = component.createWithInitialProperties({
                { QStringLiteral("window"), QVariant::fromValue(view) },
                { QStringLiteral("top"), QVariant::fromValue(view->rootObject()) } });
            if (keeper) {
                keeper->setParent(view);
                view->setProperty("focusKeeper", QVariant::fromValue(keeper));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList m_fakeFolders;
};
