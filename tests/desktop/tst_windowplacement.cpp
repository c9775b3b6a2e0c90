/*
 * Checks visibleWindowGeometry on fixed rectangles, then WindowPlacement on QWindow objects placed
 * on the primary screen. The placement tests share state through an INI file in a temporary
 * folder: initTestCase points QSettings there, and init empties it before each test and each data
 * row. What a test stores or leaves out therefore decides whether prepare() treats the window as
 * new or as remembered. The first-opening test takes its expected geometry from
 * visibleWindowGeometry itself, so it depends on the table test for the fitting arithmetic.
 */
#include "desktop/windowplacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

// Fitting a remembered window onto the screens there are now, and the quick
// window's first and later placements.
class WindowPlacementTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fitsIntoTheBestArea_data();
    void fitsIntoTheBestArea();
    void firstOpeningSitsBesideThePointer_data();
    void firstOpeningSitsBesideThePointer();
    void reopensWhereTheUserLeftIt();

private:
    QRect area() const;
    QTemporaryDir m_home;
};

void WindowPlacementTest::initTestCase()
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // setPath affects only QSettings objects created afterwards, so this has to run before init
    // makes the first one. It keeps the test out of the user's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
}

void WindowPlacementTest::init()
{
    // QtTest calls init for every data row too, so a geometry stored by one row cannot reach the
    // next.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZidorirezoVuzividadaz"),
        QStringLiteral("Zidaririzi"))
        .clear();
}

QRect WindowPlacementTest::area() const
{
    // Insets of 8 pixels at the left, right and bottom and 32 at the top: an available 1920x1080
    // at the origin becomes 1904x1040 at (8, 32).
    return QGuiApplication::primaryScreen()->availableGeometry().adjusted(8, 32, -8, -8);
}

void WindowPlacementTest::fitsIntoTheBestArea_data()
{
    const QRect left(0, 0, 1000, 800);
    const QRect right(1000, 0, 800, 600);
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("fitted");
    QTest::addRow("inside stays") << QRect(100, 100, 300, 200) << QList<QRect>{left, right} << QSize()
                                  << QRect(100, 100, 300, 200);
    QTest::addRow("sticks out right") << QRect(900, 100, 300, 200) << QList<QRect>{left} << QSize()
                                      << QRect(700, 100, 300, 200);
    QTest::addRow("sticks out top left") << QRect(-50, -20, 300, 200) << QList<QRect>{left} << QSize()
                                         << QRect(0, 0, 300, 200);
    QTest::addRow("larger than area") << QRect(0, 0, 1200, 900) << QList<QRect>{right} << QSize()
                                      << QRect(1000, 0, 800, 600);
    // 100 pixels of the width lie on the left area and 300 on the right, so the right one is
    // chosen and x moves from 900 to 1000.
    QTest::addRow("mostly on second") << QRect(900, 100, 400, 200) << QList<QRect>{left, right} << QSize()
                                      << QRect(1000, 100, 400, 200);
    // Nothing overlaps; the right area is nearer, and its far corner (1800, 600) less the size
    // 300x200 gives (1500, 400).
    QTest::addRow("detached screen goes to nearest") << QRect(3000, 1000, 300, 200) << QList<QRect>{left, right}
                                                     << QSize() << QRect(1500, 400, 300, 200);
    // Both areas hold 50 pixels of the width, so list order decides.
    QTest::addRow("equal overlap, first wins") << QRect(950, 100, 100, 100) << QList<QRect>{left, right} << QSize()
                                               << QRect(900, 100, 100, 100);
    QTest::addRow("grows to minimum") << QRect(10, 10, 100, 100) << QList<QRect>{left} << QSize(420, 300)
                                      << QRect(10, 10, 420, 300);
    QTest::addRow("minimum capped by area") << QRect(1000, 0, 100, 100) << QList<QRect>{right} << QSize(900, 700)
                                            << QRect(1000, 0, 800, 600);
    QTest::addRow("no areas") << QRect(-5000, 0, 10, 10) << QList<QRect>{} << QSize() << QRect(-5000, 0, 10, 10);
}

void WindowPlacementTest::fitsIntoTheBestArea()
{
    QFETCH(QRect, rect);
    QFETCH(QList<QRect>, areas);
    QFETCH(QSize, minimum);
    QFETCH(QRect, fitted);
    QCOMPARE(visibleWindowGeometry(rect, areas, minimum), fitted);
}

void WindowPlacementTest::firstOpeningSitsBesideThePointer_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addRow("nothing stored") << QVariant();
    QTest::addRow("not a rectangle") << QVariant(QStringLiteral("garbage"));
    QTest::addRow("zero width") << QVariant(QRect(10, 10, 0, 300));
}

void WindowPlacementTest::firstOpeningSitsBesideThePointer()
{
    QFETCH(QVariant, stored);
    // An invalid variant stands for a missing key, so that row writes nothing.
    if (stored.isValid()) {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZidorirezoVuzividadaz"),
            QStringLiteral("Zidaririzi"));
        settings.setValue(QStringLiteral("quickWindowGeometry"), stored);
    }
    QWindow window;
    window.resize(300, 200);
    WindowPlacement placement(&window);
    placement.prepare();
    const QRect expected = visibleWindowGeometry(QRect(QCursor::pos() + QPoint(16, 16), QSize(300, 200)),
        {area()}, window.minimumSize());
    QCOMPARE(window.geometry(), expected);
    // Checked apart from the expected value, which a fault in visibleWindowGeometry would shift
    // along with the result.
    QVERIFY(area().contains(window.geometry()));
}

void WindowPlacementTest::reopensWhereTheUserLeftIt()
{
    // Must fit inside area(), or reopening would shift or shrink it and the last comparison would
    // fail.
    const QRect moved = QRect(area().topLeft() + QPoint(40, 30), QSize(320, 240));
    {
        QWindow window;
        window.resize(300, 200);
        WindowPlacement placement(&window);
        placement.prepare();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setGeometry(moved);
        // The window system may apply a new geometry later, so wait for it before hiding.
        QTRY_COMPARE(window.geometry(), moved);
        window.hide();
    }
    QWindow again;
    // A size unlike both earlier ones, so a match shows that the stored size came back as well as
    // the position.
    again.resize(100, 100);
    WindowPlacement placement(&again);
    placement.prepare();
    QCOMPARE(again.geometry(), moved);
}

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
