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

// A dense editor-like screen: a title bar, a side bar of twenty entries, an
// editor of code-like lines, a table of five columns and a status bar, in
// text of 12 to 30 pixels: 300+ words in about seventy blocks.
inline QImage denseScreen(QSize size = QSize(1920, 1080))
{
    static const char* const words[] = { "return", "value", "window", "buffer", "request", "format", "layout",
        "counter", "message", "review", "session", "history", "render", "update", "signal", "column",
        "record", "folder", "settings", "preview", "channel", "status", "number", "result" };
    constexpr int wordCount = int(sizeof words / sizeof *words);
    int next = 0;
    const auto phrase = [&](int length) {
        QStringList list;
        for (int i = 0; i < length; ++i)
            list.append(QString::fromLatin1(words[(next++ * 7) % wordCount]));
        return list.join(QLatin1Char(' '));
    };

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto text = [&](const QString& line, int pixelSize, QPoint at, QColor ink = Qt::black) {
        painter.setPen(ink);
        painter.setFont(font(pixelSize));
        painter.drawText(QRect(at, QSize(size.width() - at.x(), pixelSize * 2)), Qt::AlignLeft | Qt::AlignTop, line);
    };

    // Title bar and menu.
    painter.fillRect(QRect(0, 0, size.width(), 56), QColor(236, 238, 242));
    text(QStringLiteral("Project editor - session history review"), 30, QPoint(24, 10));
    text(phrase(6), 14, QPoint(1300, 20), QColor(60, 60, 60));
    // Side bar.
    painter.fillRect(QRect(0, 56, 300, size.height() - 56), QColor(246, 247, 249));
    painter.fillRect(QRect(300, 56, 2, size.height() - 56), QColor(200, 200, 200));
    for (int i = 0; i < 20; ++i)
        text(phrase(2), i % 5 == 0 ? 18 : 15, QPoint(24, 76 + i * 44), QColor(40, 40, 40));
    // Editor lines at several sizes.
    const int sizes[] = { 12, 14, 16, 18, 20, 24 };
    int y = 76;
    for (int i = 0; i < 24; ++i) {
        const int pixelSize = sizes[i % 6];
        text(QString::number(i + 1), pixelSize, QPoint(320, y), QColor(140, 140, 140));
        text(phrase(5 + i % 5), pixelSize, QPoint(380 + (i % 3) * 24, y));
        y += pixelSize + 10;
    }
    // A table under the editor, with ruled cells.
    const int top = y + 20;
    const int columns = 5;
    const int cell = (size.width() - 340) / columns;
    for (int row = 0; row < 6; ++row) {
        painter.fillRect(QRect(320, top + row * 34, columns * cell, 1), QColor(190, 190, 190));
        for (int column = 0; column < columns; ++column)
            text(phrase(row == 0 ? 1 : 2), row == 0 ? 16 : 14, QPoint(330 + column * cell, top + 8 + row * 34));
    }
    for (int column = 0; column <= columns; ++column)
        painter.fillRect(QRect(320 + column * cell, top, 1, 6 * 34), QColor(190, 190, 190));
    // Status bar.
    painter.fillRect(QRect(0, size.height() - 32, size.width(), 32), QColor(236, 238, 242));
    text(phrase(8), 13, QPoint(24, size.height() - 26), QColor(50, 50, 50));
    return image;
}

} // namespace OcrFixtures
