/*
 * Exercises SlicedIncubation as the incubation controller of a QQmlEngine. Each test installs it
 * on an engine, starts an asynchronous QQmlIncubator, and then lets the event loop run until the
 * incubator is ready or has failed. Where a window is involved, the controller is told to hold the
 * work back until that window's first frame or a timeout.
 */
#include "app/slicedincubation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQmlListReference>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <memory>

class SlicedIncubationTest : public QObject
{
    Q_OBJECT

private slots:
    void finishesWithoutAWindow_data();
    void finishesWithoutAWindow();
    void runsTheEventLoopBetweenSlices();
    void stopsAfterAFailedBuild();
    void waitsForTheFirstFrame();
};

namespace {

// Thirty objects that each take a millisecond to initialise: several slices of work.
const QByteArray slowTree = R"(
import QtQuick
QtObject {
    property list<QtObject> parts: [
        %1
    ]
}
)";

// Replaces %1 with count comma-separated objects. Each one spins until the clock has moved on by a
// millisecond, so the build time grows with count. The template is copied first because replace()
// changes its object in place.
QByteArray slowParts(int count)
{
    QByteArrayList parts;
    for (int i = 0; i < count; ++i)
        parts << "QtObject { property int v: { const t = Date.now(); while (Date.now() - t < 1) {} return 1 } }";
    return QByteArray(slowTree).replace("%1", parts.join(",\n"));
}

} // namespace

void SlicedIncubationTest::finishesWithoutAWindow_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("no window at all") << false;
    // Held for a window that is never shown, so it draws no frame: the build goes on after the timeout.
    QTest::newRow("held for a frame that never comes") << true;
}

void SlicedIncubationTest::finishesWithoutAWindow()
{
    QFETCH(bool, held);
    // Locals are destroyed in reverse order, so the controller outlives the engine that points to
    // it.
    SlicedIncubation incubation;
    QQmlEngine engine;
    engine.setIncubationController(&incubation);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nQtObject { property int answer: 6 * 7 }", QUrl());
    std::unique_ptr<QQuickWindow> window;
    if (held) {
        window = std::make_unique<QQuickWindow>();
        incubation.holdUntilFirstFrame(window.get(), 100);
    }
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    QVERIFY(incubator.isLoading());
    if (held) {
        // 30 ms lies well inside the timeout of 100, yet is ample for building this tiny object if
        // the hold were ignored.
        QTest::qWait(30);
        QVERIFY(incubator.isLoading());
    }
    QTRY_VERIFY(incubator.isReady());
    // The incubator does not delete a finished object, so the test takes ownership.
    std::unique_ptr<QObject> object(incubator.object());
    QCOMPARE(object->property("answer").toInt(), 42);
}

void SlicedIncubationTest::runsTheEventLoopBetweenSlices()
{
    SlicedIncubation incubation(2);
    QQmlEngine engine;
    engine.setIncubationController(&incubation);
    QQmlComponent component(&engine);
    component.setData(slowParts(30), QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    // Counts how often the event loop had a turn while the tree was still being built.
    int turnsWhileBuilding = 0;
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    QTimer turn;
    // An interval of 0 fires on every pass of the event loop, which makes the timer a counter of
    // passes.
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, this, [&] {
        if (incubator.isLoading())
            ++turnsWhileBuilding;
    });
    turn.start();
    component.create(incubator);
    QTRY_VERIFY(incubator.isReady());
    std::unique_ptr<QObject> object(incubator.object());
    QCOMPARE(QQmlListReference(object.get(), "parts").count(), 30);
    // A build done in one go would leave no turns in its middle. Three is a low bound for about 30
    // ms of work, so differences in speed between machines do not matter.
    QVERIFY2(turnsWhileBuilding >= 3, QByteArray::number(turnsWhileBuilding));
}

void SlicedIncubationTest::stopsAfterAFailedBuild()
{
    SlicedIncubation incubation;
    QQmlEngine engine;
    engine.setIncubationController(&incubation);
    QQmlComponent component(&engine);
    // Compiles, but fails when created: nobody sets the required property.
    component.setData("import QtQuick\nQtObject { required property int size }", QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    // Waits for the end of loading, not for readiness, which a failed build never reaches.
    QTRY_VERIFY(!incubator.isLoading());
    QVERIFY(incubator.isError());
    // A failed incubator must leave the controller's count, otherwise it would look like work
    // still to be done.
    QCOMPARE(incubation.incubatingObjectCount(), 0);
    // A later build still runs.
    QQmlComponent second(&engine);
    second.setData("import QtQuick\nQtObject {}", QUrl());
    QQmlIncubator next(QQmlIncubator::Asynchronous);
    second.create(next);
    QTRY_VERIFY(next.isReady());
    delete next.object();
}

void SlicedIncubationTest::waitsForTheFirstFrame()
{
    SlicedIncubation incubation;
    QQmlEngine engine;
    engine.setIncubationController(&incubation);
    QQmlComponent component(&engine);
    component.setData(slowParts(10), QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    QQuickWindow window;
    window.resize(200, 100);
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    component.create(incubator);
    // Holding after create() is early enough, because an asynchronous create() builds nothing
    // until the event loop runs. The timeout of 10000 exceeds the 5 seconds that QTRY_VERIFY waits
    // by default, so only the frame can release the build in time.
    incubation.holdUntilFirstFrame(&window, 10000);
    // Nothing is built while the window has drawn nothing.
    QTest::qWait(50);
    QVERIFY(incubator.isLoading());

    bool loadingAtFrame = false;
    // The signal may come from the render thread. A direct connection samples the state at the
    // moment of the swap, and the single shot keeps later frames from overwriting it with false.
    connect(&window, &QQuickWindow::frameSwapped, this, [&] { loadingAtFrame = incubator.isLoading(); },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    window.show();
    QTRY_VERIFY(incubator.isReady());
    QVERIFY(loadingAtFrame);
    delete incubator.object();
}

QTEST_MAIN(SlicedIncubationTest)
#include "tst_slicedincubation.moc"
