#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QScreen;

enum class CaptureError { ScreenGrabFailed = 0, ComposeFailed = 1 };

// One screen's frozen picture placed in capture coordinates (device pixels).
struct CaptureFrame
{
    QRect rect;
    QImage image;
};

// A frameless always-on-top window over one screen showing its frozen picture
// dimmed, with the dragged rectangle bright.
class Overlay : public QWidget
{
    Q_OBJECT

public:
    Overlay();
    ~Overlay() override;

    QRect frameRect;
    QImage image;
    QRect selection;
    QString hint;
    std::function<void(QPoint)> onPress;
    std::function<void(QPoint)> onMove;
    std::function<void(QPoint)> onRelease;
    std::function<void()> onEscape;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// One running capture; it reports through one callback at most and then deletes itself.
class Selection : public QObject
{
    Q_OBJECT

public:
    explicit Selection(QObject* parent);
    ~Selection() override;

    void start(QPoint point);
    void track(QPoint point);
    void complete(QPoint point);
    void cancel();

    QList<Overlay*> overlays;
    QList<CaptureFrame> frames;
    QPoint anchor;
    bool selecting = false;
    bool finished = false;
    std::function<void(const QImage&)> onImage;
    std::function<void()> onCancel;
    std::function<void(CaptureError)> onError;
};

// Grabs every screen, covers each with an overlay and lets the user drag a
// rectangle; returns the Selection, which the caller may delete to close it.
QObject* startRegionCapture(QObject* parent, const QString& hint, std::function<void(const QImage&)> onImage,
    std::function<void()> onCancel, std::function<void(CaptureError)> onError);
CaptureFrame captureScreen(QScreen* screen);
// The pixels of rect in capture coordinates; null when the rectangle is out of bounds.
QImage composeCapture(const QList<CaptureFrame>& frames, const QRect& rect);
// The cursor in capture coordinates.
QPoint captureCursorPosition();
// Where a screen's frame starts in capture coordinates.
QPoint captureOrigin(const QRect& geometry, double ratio);
