/*
 * Cuts regions out of solid-coloured capture frames and checks the result: size limits, the
 * origins of screens of different density, the drag that picks the region, and the dimmed overlay.
 * The drag tests build a Selection whose callbacks count into an Outcome, then call its start,
 * track and complete steps directly in place of a mouse. A finished Selection goes away by itself,
 * so the tests hold it in a QPointer and let the event loop run before they read the counts. An
 * Outcome must outlive its Selection, as the callbacks write to it by reference.
 */
#include "image/regioncapture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

CaptureFrame frame(QRect rect, QColor colour)
{
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(colour);
    return { rect, image };
}

struct Outcome
{
    QImage image;
    int cancels = 0;
    int errors = 0;
    int images = 0;
};

// A selection over the given frames without overlays, reporting into outcome.
QPointer<Selection> selection(const QList<CaptureFrame>& frames, Outcome& outcome)
{
    auto* created = new Selection(nullptr);
    created->frames = frames;
    created->onImage = [&outcome](const QImage& image) {
        outcome.image = image;
        ++outcome.images;
    };
    created->onCancel = [&outcome] { ++outcome.cancels; };
    created->onError = [&outcome](CaptureError) { ++outcome.errors; };
    return created;
}

} // namespace

class RegionCaptureTest : public QObject
{
    Q_OBJECT

private slots:
    void composeTakesPixelsFromEveryFrame()
    {
        // The frames meet at x = 100 and end at y = 49. The rectangle covers x 90 to 109 and y 10
        // to 69, so image column 5 is x 95 (red), column 15 is x 105 (blue), and image rows 40 to
        // 59 have no frame behind them.
        const QList<CaptureFrame> frames { frame(QRect(0, 0, 100, 50), Qt::red), frame(QRect(100, 0, 100, 50), Qt::blue) };
        const QImage image = composeCapture(frames, QRect(90, 10, 20, 60));
        QCOMPARE(image.size(), QSize(20, 60));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(image.pixelColor(15, 5), QColor(Qt::blue));
        // What no frame covers stays black.
        QCOMPARE(image.pixelColor(15, 55), QColor(Qt::black));
    }

    void composeRefusesOutOfBoundsRectangles_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("composed");
        QTest::addRow("4 x 4") << QRect(0, 0, 4, 4) << true;
        QTest::addRow("3 wide") << QRect(0, 0, 3, 40) << false;
        // This row and the next break one limit each: 16385 x 10 is a small area, while 8000 x
        // 4001 is 32,008,000 pixels with both sides below 16384.
        QTest::addRow("side over 16384") << QRect(0, 0, 16385, 10) << false;
        QTest::addRow("area over 32 Mpx") << QRect(0, 0, 8000, 4001) << false;
    }

    void composeRefusesOutOfBoundsRectangles()
    {
        QFETCH(QRect, rect);
        QFETCH(bool, composed);
        // A null image means refusal. The frame is only 10 x 10, yet poor coverage is no ground
        // for refusal, so the size of the rectangle alone decides.
        QCOMPARE(!composeCapture({ frame(QRect(0, 0, 10, 10), Qt::red) }, rect).isNull(), composed);
    }

    void framesOfHighDensityScreensDoNotOverlap()
    {
        QCOMPARE(captureOrigin(QRect(0, 0, 1440, 900), 2), QPoint(0, 0));
        // A second screen to the right starts where the first one's device pixels end.
        QCOMPARE(captureOrigin(QRect(1440, 0, 1440, 900), 2), QPoint(2880, 0));
        QCOMPARE(captureOrigin(QRect(-1280, 0, 1280, 1024), 1), QPoint(-1280, 0));
    }

    void tinyDragsCancelAndRealOnesCompose_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QSize>("size");
        // A default QSize is invalid, which marks the rows that must end in a cancel.
        QTest::addRow("click") << QPoint(10, 10) << QPoint(10, 10) << QSize();
        QTest::addRow("3 wide") << QPoint(10, 10) << QPoint(12, 30) << QSize();
        QTest::addRow("4 x 4") << QPoint(10, 10) << QPoint(13, 13) << QSize(4, 4);
        // Both end points belong to the selection, so this drag is 40 - 10 + 1 = 31 wide and 30 -
        // 10 + 1 = 21 high.
        QTest::addRow("backwards") << QPoint(40, 30) << QPoint(10, 10) << QSize(31, 21);
    }

    void tinyDragsCancelAndRealOnesCompose()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QSize, size);
        Outcome outcome;
        QPointer<Selection> running = selection({ frame(QRect(0, 0, 100, 100), Qt::green) }, outcome);
        running->start(from);
        running->track(to);
        running->complete(to);
        // Escape after the release changes nothing.
        if (running)
            running->cancel();
        QTRY_VERIFY(!running);
        if (size.isValid()) {
            QCOMPARE(outcome.images, 1);
            QCOMPARE(outcome.cancels, 0);
            QCOMPARE(outcome.image.size(), size);
            QCOMPARE(outcome.image.pixelColor(1, 1), QColor(Qt::green));
        } else {
            QCOMPARE(outcome.cancels, 1);
            QCOMPARE(outcome.images, 0);
        }
        QCOMPARE(outcome.errors, 0);
    }

    void deletingWhileComposingReportsNothing()
    {
        Outcome outcome;
        QPointer<Selection> running = selection({ frame(QRect(0, 0, 100, 100), Qt::green) }, outcome);
        running->start(QPoint(0, 0));
        running->complete(QPoint(50, 50));
        // The wait after the delete gives work still under way time to report. A late callback
        // would raise one of the three counts, which is why their sum is compared.
        delete running.data();
        QTest::qWait(100);
        QCOMPARE(outcome.images + outcome.cancels + outcome.errors, 0);
    }

    void overlayDimsAllButTheSelection()
    {
        // A screen of ratio 2: the frame has twice the widget's pixels, and the
        // selection drawn in widget pixels lands on the same spot.
        Overlay overlay;
        overlay.resize(200, 100);
        overlay.frameRect = QRect(0, 0, 400, 200);
        overlay.image = QImage(400, 200, QImage::Format_RGB32);
        overlay.image.fill(Qt::white);
        // Halved to widget pixels this is x 50 to 149 and y 25 to 74: (100, 50) lies inside it and
        // (10, 90) outside.
        overlay.selection = QRect(100, 50, 200, 100);
        overlay.hint = QString::fromUtf8("اسحب للتحديد · Esc للإلغاء");
        const QImage shown = overlay.grab().toImage();
        QCOMPARE(shown.pixelColor(100, 50), QColor(Qt::white));
        QVERIFY(shown.pixelColor(10, 90).lightness() < 200);
        // The outline runs through x = 50 on the left and x = 50 + 100 = 150 on the right. The
        // probes index device pixels, so they assume a grab of ratio 1.
        QCOMPARE(shown.pixelColor(50, 60).rgb(), QColor(QStringLiteral("#64c6ff")).rgb());
        QCOMPARE(shown.pixelColor(150, 60).rgb(), QColor(QStringLiteral("#64c6ff")).rgb());
    }

    void releaseWithoutPressIsIgnored()
    {
        Outcome outcome;
        QPointer<Selection> running = selection({ frame(QRect(0, 0, 100, 100), Qt::green) }, outcome);
        running->complete(QPoint(50, 50));
        QTest::qWait(50);
        QVERIFY(running);
        QCOMPARE(outcome.images + outcome.cancels, 0);
        // An ignored release leaves the Selection waiting for a press, so the test has to delete
        // it itself.
        delete running.data();
    }
};

QTEST_MAIN(RegionCaptureTest)
#include "tst_regioncapture.moc"
