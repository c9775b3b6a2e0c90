// The profile wizard on the real learning controller: building it and letting
// the engine go leaves no object creation open behind.

#include "learning/services/learningcontroller.h"
#include "../../qml/qmltestsetup.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ProfileScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QmlTestSetup::installFontsAndStyle(); }
    void leavesNoCreationOpen();
};

// An engine counts the creations it has begun and not finished and names them
// when it is destroyed. A control that never finishes one (a spin box whose
// replaced step indicators were read too early) keeps the count up for good,
// so the first quit after the form was shown reported them.
void ProfileScreenTest::leavesNoCreationOpen()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("in the process of being created")));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    LearningController learning(nullptr, dir.filePath(QStringLiteral("learning.json")));
    {
        QQmlEngine engine;
        QmlTestSetup::installInterface(&engine);
        QQmlComponent appComponent(&engine,
            QUrl::fromLocalFile(QStringLiteral(SARVEL_SOURCE_DIR "/tests/qml/fakes/FakeApp.qml")));
        QObject* app = appComponent.create();
        QVERIFY2(app, qPrintable(appComponent.errorString()));
        app->setParent(&engine);
        engine.rootContext()->setContextProperty(QStringLiteral("app"), app);
        engine.rootContext()->setContextProperty(QStringLiteral("learning"), &learning);

        QQmlComponent component(&engine);
        component.setData("import Zidaririzi\nLearningProfilePane { width: 900; height: 700 }", QUrl());
        std::unique_ptr<QObject> pane(component.create());
        QVERIFY2(pane, qPrintable(component.errorString()));
        QObject* age = pane->findChild<QObject*>(QStringLiteral("learnerAge"));
        QVERIFY(age);
        QCOMPARE(age->property("value").toInt(), 16);
    }
}

QTEST_MAIN(ProfileScreenTest)
#include "tst_profilescreen.moc"
