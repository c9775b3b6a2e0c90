#pragma once

// Pictures drawn for the recognition tests and benchmarks: text the engine
// must read back, at known places.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <initializer_list>

namespace OcrFixtures {

struct Line
{
    QString text;
    int pixelSize;
    QPoint at; // top-left of the line's box
};

inline QFont font(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// Draws the lines in black on white and returns where each one landed.
inline QImage page(QSize size, std::initializer_list<Line> lines, QList<QRect>* boxes = nullptr,
    QColor ink = Qt::black, QColor paper = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(ink);
    for (const Line& line : lines) {
        painter.setFont(font(line.pixelSize));
        const QRect box = painter.boundingRect(QRect(line.at, QSize(size.width(), line.pixelSize * 2)),
            Qt::AlignLeft | Qt::AlignTop, line.text);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, line.text);
        if (boxes)
            boxes->append(box);
    }
    return image;
}

// A desktop screenshot: a title bar, a side bar of menu entries and a text body.
inline QImage screenshot(QSize size = QSize(1920, 1080), QList<QRect>* boxes = nullptr)
{
    QImage image = page(size,
        { { QStringLiteral("Settings and preferences"), 28, QPoint(40, 20) },
            { QStringLiteral("General"), 22, QPoint(40, 120) },
            { QStringLiteral("Network"), 22, QPoint(40, 170) },
            { QStringLiteral("Privacy"), 22, QPoint(40, 220) },
            { QStringLiteral("Choose how the application starts"), 22, QPoint(420, 120) },
            { QStringLiteral("Updates are checked every morning"), 22, QPoint(420, 170) } },
        boxes);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 80, size.width(), 2), QColor(200, 200, 200));
    painter.fillRect(QRect(380, 80, 2, size.height() - 80), QColor(200, 200, 200));
    return image;
}

} // namespace OcrFixtures
