/*
 * Freezes the screens, lets the user drag a rectangle over the frozen pictures and composes the
 * pixels under it into one image. Each screen's frame gets an overlay window whose press, move and
 * release callbacks drive one shared Selection. Rectangles are kept in device pixels, and painting
 * alone converts them to widget units. The composition runs on a worker thread and its result
 * comes back through a watcher. The finished flag makes the first ending count and later ones do
 * nothing.
 */
#include "image/regioncapture.h"

#include <QCursor>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QtConcurrent>

#include <climits>
#include <cmath>

namespace {

constexpr qint64 grabLimit = 64000000;
constexpr qint64 composeLimit = 32000000;
constexpr int sideLimit = 16384;

// Clamps before the cast, because converting a double outside the int range is undefined.
int roundToInt(double value)
{
    return int(std::clamp(std::round(value), double(INT_MIN), double(INT_MAX)));
}

// Both corners are included, so a click without movement gives 1 x 1 and a drag from x 10 to x 13
// is 4 wide.
QRect normalizedBetween(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

// Frames start at the screen's origin scaled by its own ratio, so screens of
// one ratio side by side abut instead of overlapping.
QPoint captureOrigin(const QRect& geometry, double ratio)
{
    // A screen at x 1920 with ratio 1.5 starts at 2880.
    return QPoint(roundToInt(geometry.x() * ratio), roundToInt(geometry.y() * ratio));
}

CaptureFrame captureScreen(QScreen* screen)
{
    if (!screen)
        return {};
    const QRect g = screen->geometry();
    const double r = screen->devicePixelRatio();
    const int width = roundToInt(r * g.width());
    const int height = roundToInt(r * g.height());
    if (width < 1 || height < 1 || qint64(width) * height > grabLimit)
        return {};
    QImage image = screen->grabWindow(0, 0, 0, g.width(), g.height()).toImage();
    // With the ratio at 1, sizes and drawing count plain pixels.
    image.setDevicePixelRatio(1);
    // Frame and picture must agree in size, since composeCapture turns rectangle offsets directly
    // into pixel offsets.
    if (image.isNull() || image.size() != QSize(width, height))
        return {};
    return { QRect(captureOrigin(g, r), QSize(width, height)), image };
}

QImage composeCapture(const QList<CaptureFrame>& frames, const QRect& rect)
{
    if (rect.width() < 4 || rect.height() < 4 || rect.width() > sideLimit || rect.height() > sideLimit
        || qint64(rect.width()) * rect.height() > composeLimit)
        return QImage();
    QImage result(rect.size(), QImage::Format_RGB32);
    if (result.isNull())
        return QImage();
    // Parts of the rectangle that no screen covers stay black.
    result.fill(Qt::black);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const CaptureFrame& frame : frames) {
        const QRect common = frame.rect.intersected(rect);
        if (common.isEmpty() || frame.image.size() != frame.rect.size())
            continue;
        // The target is relative to the rectangle and the source to the frame: with the rectangle
        // at x 100 and a frame at x 0, source column 100 lands in column 0.
        painter.drawImage(common.topLeft() - rect.topLeft(), frame.image,
            QRect(common.topLeft() - frame.rect.topLeft(), common.size()));
    }
    painter.end();
    return result;
}

QPoint captureCursorPosition()
{
    const QPoint position = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        return position;
    const QRect g = screen->geometry();
    const double r = screen->devicePixelRatio();
    const QPoint origin = captureOrigin(g, r);
    // Only the distance from the screen's corner is scaled: at ratio 1.5, a cursor at x 2020 on a
    // screen starting at 1920 becomes 2880 + 150 = 3030.
    return QPoint(origin.x() + roundToInt((position.x() - g.x()) * r), origin.y() + roundToInt((position.y() - g.y()) * r));
}

Overlay::Overlay()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Capture"));
}

Overlay::~Overlay() = default;

void Overlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onPress)
        onPress(captureCursorPosition());
}

void Overlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onRelease)
        onRelease(captureCursorPosition());
}

void Overlay::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no single button, so the held ones are tested; mouse tracking also
    // delivers moves with none held.
    if ((event->buttons() & Qt::LeftButton) && onMove)
        onMove(captureCursorPosition());
}

void Overlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && onEscape)
        onEscape();
}

void Overlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(rect(), image);
    painter.fillRect(rect(), QColor(0, 0, 0, 115));
    const QRect common = selection.intersected(frameRect);
    if (!common.isEmpty() && !image.isNull()) {
        // Widget coordinates are device-independent: scale from the frame's device pixels.
        const double kx = double(width()) / image.width();
        const double ky = double(height()) / image.height();
        // For a 1920 pixel frame in a 1280 wide widget kx is 2/3, so a selection 300 pixels into
        // the frame starts at 200.
        const QRectF shown(kx * (common.left() - frameRect.left()), ky * (common.top() - frameRect.top()),
            kx * common.width(), ky * common.height());
        painter.save();
        // The whole picture is drawn again through the clip, which keeps the bright part aligned
        // with the dimmed one.
        painter.setClipRect(shown, Qt::ReplaceClip);
        painter.drawImage(rect(), image);
        painter.restore();
        painter.setPen(QPen(QColor(QStringLiteral("#64c6ff")), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(shown);
    }
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Geist"));
    font.setPointSize(12);
    painter.setFont(font);
    painter.drawText(QRect(24, 24, width() - 48, 48), Qt::AlignCenter, hint);
}

Selection::Selection(QObject* parent)
    : QObject(parent)
{
}

Selection::~Selection()
{
    // The overlays have no parent widget, so the Selection owns them; deleting it closes the
    // windows.
    qDeleteAll(overlays);
}

void Selection::start(QPoint point)
{
    anchor = point;
    selecting = true;
    track(point);
}

void Selection::track(QPoint point)
{
    // Moves before the first press have no anchor yet.
    if (!selecting)
        return;
    const QRect area = normalizedBetween(anchor, point);
    for (Overlay* overlay : std::as_const(overlays)) {
        overlay->selection = area;
        overlay->update();
    }
}

void Selection::complete(QPoint point)
{
    if (finished || !selecting)
        return;
    const QRect area = normalizedBetween(anchor, point);
    // A click or tiny drag counts as cancelling; composeCapture would refuse a side below 4
    // anyway.
    if (area.width() < 4 || area.height() < 4) {
        cancel();
        return;
    }
    finished = true;
    track(point);
    for (Overlay* overlay : std::as_const(overlays))
        overlay->hide();
    // The watcher is a child, so deleting the Selection during composition also drops the pending
    // callback.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        const QImage image = watcher->result();
        if (image.isNull()) {
            if (onError)
                onError(CaptureError::ComposeFailed);
        } else if (onImage) {
            onImage(image);
        }
        deleteLater();
    });
    // The worker gets its own list of frames and never touches the Selection, which may be gone
    // before it ends.
    watcher->setFuture(QtConcurrent::run([copy = frames, area] { return composeCapture(copy, area); }));
}

void Selection::cancel()
{
    // Escape after a completed drag is ignored here, so onCancel cannot follow a started
    // composition.
    if (finished)
        return;
    finished = true;
    for (Overlay* overlay : std::as_const(overlays))
        overlay->hide();
    if (onCancel)
        onCancel();
    deleteLater();
}

QObject* startRegionCapture(QObject* parent, const QString& hint, std::function<void(const QImage&)> onImage,
    std::function<void()> onCancel, std::function<void(CaptureError)> onError)
{
    auto* selection = new Selection(parent);
    selection->onImage = std::move(onImage);
    selection->onCancel = std::move(onCancel);
    selection->onError = std::move(onError);
    // Reports the error before startRegionCapture returns. Deletion is deferred, so the returned
    // pointer is still valid then, and the destructor removes overlays already made.
    const auto fail = [selection] {
        selection->finished = true;
        if (selection->onError)
            selection->onError(CaptureError::ScreenGrabFailed);
        selection->deleteLater();
        return selection;
    };
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return fail();
    // The limit covers all screens together: seven of 3840 x 2160 make 58060800 pixels and pass,
    // an eighth exceeds 64000000.
    qint64 total = 0;
    for (QScreen* screen : screens) {
        const CaptureFrame frame = captureScreen(screen);
        if (!frame.image.isNull())
            total += qint64(frame.image.width()) * frame.image.height();
        if (frame.image.isNull() || total > grabLimit)
            return fail();
        selection->frames.append(frame);
        auto* overlay = new Overlay;
        overlay->setGeometry(screen->geometry());
        overlay->frameRect = frame.rect;
        overlay->image = frame.image;
        overlay->hint = hint;
        overlay->onPress = [selection](QPoint p) { selection->start(p); };
        overlay->onMove = [selection](QPoint p) { selection->track(p); };
        overlay->onRelease = [selection](QPoint p) { selection->complete(p); };
        overlay->onEscape = [selection] { selection->cancel(); };
        selection->overlays.append(overlay);
    }
    // Shown only after the last grab, so that no overlay appears in another screen's picture.
    for (Overlay* overlay : std::as_const(selection->overlays))
        overlay->show();
    const QPoint cursor = captureCursorPosition();
    // The overlay under the cursor takes the keyboard focus so Escape reaches it; the first one
    // serves when none contains the cursor.
    Overlay* focused = selection->overlays.first();
    for (Overlay* overlay : std::as_const(selection->overlays)) {
        if (overlay->frameRect.contains(cursor))
            focused = overlay;
    }
    focused->activateWindow();
    focused->raise();
    focused->setFocus();
    return selection;
}
