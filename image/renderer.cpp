/*
 * Paints translations over the text blocks of a picture and saves the outcome as PNG. For each
 * block it limits the free area by the neighbours, samples the background, grows a fill over
 * leftover ink and then draws the text, either as one scaled glyph path or as a wrapped paragraph.
 * Colours are always read from an untouched copy, so earlier fills cannot affect later blocks.
 * Block rectangles live in an upright frame that one rotation about the picture's centre maps to
 * pixels. Kept boxes are restored last.
 */
#include "image/renderer.h"

#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

const QString fontFamily = QStringLiteral("Geist");
constexpr int paragraphCodeUnits = 12000;
constexpr int tolerance = 12;

int roundAway(double value)
{
    return int(std::lround(value));
}

// Needs a non-empty list. It sorts its own copy and takes the upper middle of an even count: 1, 2,
// 3, 4 gives 3.
int median(QList<int> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Moves one edge of the free area towards the middle between i and a neighbour.
QRectF availableArea(const QList<ImageBlock>& blocks, qsizetype i, const QRectF& picture)
{
    QRectF a = picture;
    const QRectF r = blocks.at(i).rect;
    for (qsizetype j = 0; j < blocks.size(); ++j) {
        if (j == i)
            continue;
        const QRectF o = blocks.at(j).rect;
        // With this block's top at 100 and a neighbour's bottom at 80, the edge goes to 90.5 while
        // the neighbour's own stops at 89.5, which leaves a pixel between fills. Vertical
        // separation is tested first, so a diagonal neighbour limits only top or bottom, and an
        // overlapping one limits nothing.
        if (o.bottom() <= r.top())
            a.setTop(std::max(a.top(), (r.top() + o.bottom()) * 0.5 + 0.5));
        else if (o.top() >= r.bottom())
            a.setBottom(std::min(a.bottom(), (r.bottom() + o.top()) * 0.5 - 0.5));
        else if (o.right() <= r.left())
            a.setLeft(std::max(a.left(), (r.left() + o.right()) * 0.5 + 0.5));
        else if (o.left() >= r.right())
            a.setRight(std::min(a.right(), (r.right() + o.left()) * 0.5 - 0.5));
    }
    return a;
}

QColor sampleBackground(const QImage& picture, const QRectF& block, const QTransform& t)
{
    // Samples run just outside the block, 2 pixels away for a height of 100, at 49 places along
    // both its upper and lower edge. The median of each channel ignores a minority of stray text
    // pixels.
    const double d = std::clamp(0.02 * block.height(), 1.0, 3.0);
    QList<int> reds, greens, blues;
    for (int j = 0; j <= 48; ++j) {
        const double x = block.left() + block.width() * j / 48.0;
        for (double y : { block.top() - d, block.bottom() + d }) {
            const QPointF mapped = t.map(QPointF(x, y));
            const QPoint p(roundAway(mapped.x()), roundAway(mapped.y()));
            if (!picture.rect().contains(p))
                continue;
            const QRgb pixel = picture.pixel(p);
            reds.append(qRed(pixel));
            greens.append(qGreen(pixel));
            blues.append(qBlue(pixel));
        }
    }
    // Every sample fell outside the picture.
    if (reds.isEmpty())
        return Qt::white;
    return QColor(median(reds), median(greens), median(blues));
}

bool matches(const QImage& picture, int x, int y, const QColor& background)
{
    // Outside counts as no match, so growth stops at the picture's edge.
    if (!picture.rect().contains(x, y))
        return false;
    const QRgb p = picture.pixel(x, y);
    return std::abs(qRed(p) - background.red()) <= tolerance && std::abs(qGreen(p) - background.green()) <= tolerance
        && std::abs(qBlue(p) - background.blue()) <= tolerance;
}

// Grows the fill to the right and then up and down over plain background, so a
// long translation of a short line has room.
QRectF widen(QRectF fill, const ImageBlock& block, const QRectF& available, const QImage& picture,
    const QColor& background)
{
    const QRectF b = block.rect;
    // Grows by at most eight block heights, and stops 2 pixels short of a kept box that lies near
    // these rows and starts right of the block's left edge.
    double limit = std::min(available.right(), fill.right() + 8 * b.height());
    for (const QRectF& region : block.boxes) {
        const QRectF r = region.normalized();
        if (r.top() < fill.bottom() + b.height() && r.bottom() > fill.top() - b.height() && r.left() > b.left())
            limit = std::min(limit, r.left() - 2);
    }
    // Three probe rows vote and two must be plain, so one row crossing a speck does not end the
    // growth.
    const int rows[] = { int(b.top()), int(b.top() + b.height() * 0.5), int(b.bottom()) };
    for (int c = int(std::ceil(fill.right())); c <= limit; ++c) {
        const int hits = int(std::count_if(std::begin(rows), std::end(rows),
            [&](int y) { return matches(picture, c, y, background); }));
        if (hits < 2)
            break;
        fill.setRight(c);
    }
    // Up and down the fill may gain one block height each way, tested at three columns in the same
    // manner. Pixels are read without the rotation, which is why the caller widens only straight
    // pictures.
    const int n = int(b.height());
    const int columns[] = { int(b.left() + 2), int(b.left() + b.width() * 0.5), int(b.right() - 2) };
    for (int direction : { -1, 1 }) {
        for (int l = 1; l <= n; ++l) {
            const int r = direction < 0 ? int(b.top() - l) : int(b.bottom() + l);
            if (r < available.top() || r > available.bottom())
                break;
            const int hits = int(std::count_if(std::begin(columns), std::end(columns),
                [&](int x) { return matches(picture, x, r, background); }));
            if (hits < 2)
                break;
            if (direction < 0)
                fill.setTop(r);
            else
                fill.setBottom(r);
        }
    }
    return fill.intersected(available);
}

// Recognised boxes may stop at the baseline or short of a glyph's edge: the
// fill grows, row by row and column by column, while the next one still
// holds ink, so that no comma tail or descender of the original shows. A row
// that is mostly unlike the background is a busy picture, not ink, and stops it.
QRectF coverInk(QRectF fill, double lineHeight, const QRectF& available, const QImage& picture,
    const QColor& background, const QTransform& t)
{
    // Maps the pixel's centre through the rotation; places outside the picture hold no ink.
    const auto ink = [&](double x, double y) {
        const QPointF p = t.map(QPointF(x + 0.5, y + 0.5));
        const int px = int(std::floor(p.x())), py = int(std::floor(p.y()));
        return picture.rect().contains(px, py) && !matches(picture, px, py, background);
    };
    // Of 10 pixels, 1 to 4 unlike the background count as ink; 0 means the glyphs have ended and 5
    // or more a busy picture.
    const auto sparseInk = [](int hits, int total) { return hits > 0 && 2 * hits < total; };
    // Reads fill by reference, so each scan uses the size reached so far, and the columns below
    // cover the rows already added.
    const auto rowHasInk = [&](double y) {
        int hits = 0, total = 0;
        for (double x = std::floor(fill.left()); x < fill.right(); x += 1, ++total)
            hits += ink(x, y) ? 1 : 0;
        return sparseInk(hits, total);
    };
    const auto columnHasInk = [&](double x) {
        int hits = 0, total = 0;
        for (double y = std::floor(fill.top()); y < fill.bottom(); y += 1, ++total)
            hits += ink(x, y) ? 1 : 0;
        return sparseInk(hits, total);
    };
    // The reach is capped: a line height of 20 allows 8 pixels down, 5 up and 6 to each side.
    // Descenders need the most.
    const double below = 0.4 * lineHeight, above = 0.25 * lineHeight, side = 0.3 * lineHeight;
    const double bottom = std::min(available.bottom(), fill.bottom() + below);
    // A bottom at 50.4 tests row 50 and moves to 51 if it holds ink, so the edge lands on whole
    // pixels unless the cap cuts it.
    while (fill.bottom() < bottom && rowHasInk(std::floor(fill.bottom())))
        fill.setBottom(std::min(bottom, std::floor(fill.bottom()) + 1));
    const double top = std::max(available.top(), fill.top() - above);
    while (fill.top() > top && rowHasInk(std::ceil(fill.top()) - 1))
        fill.setTop(std::max(top, std::ceil(fill.top()) - 1));
    const double right = std::min(available.right(), fill.right() + side);
    while (fill.right() < right && columnHasInk(std::floor(fill.right())))
        fill.setRight(std::min(right, std::floor(fill.right()) + 1));
    const double left = std::max(available.left(), fill.left() - side);
    while (fill.left() > left && columnHasInk(std::ceil(fill.left()) - 1))
        fill.setLeft(std::max(left, std::ceil(fill.left()) - 1));
    return fill;
}

// The size of 100 is arbitrary for the result, as callers use the outline's proportions or scale
// it to the block.
QPainterPath glyphPath(const QString& text, bool bold)
{
    QFont font(fontFamily);
    font.setPixelSize(100);
    if (bold)
        font.setWeight(QFont::Bold);
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    return path;
}

bool allCapitals(const QString& text)
{
    // The second test rules out text without letter case, such as digits, which equals its own
    // upper case.
    return text == text.toUpper() && text != text.toLower();
}

// Binary search for the largest pixel size whose paragraph fits the box.
bool drawParagraph(QPainter& painter, const QString& translation, const ImageBlock& block, const QRectF& fill,
    const QRectF& box, double lineHeight)
{
    QString text = translation;
    // QTextLayout does not break at a newline character, only at a line separator.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LayoutDirectionAuto);
    if (block.centred)
        option.setAlignment(Qt::AlignHCenter);
    auto layoutAt = [&](int size, QTextLayout& layout) {
        QFont font(fontFamily);
        font.setPixelSize(size);
        layout.setText(text);
        layout.setFont(font);
        layout.setTextOption(option);
    };
    // For a line height of 20 the search covers 1 to 27 and tries 14 first; if that fits it goes
    // on with 15 to 27. Size 1 remains when nothing fits.
    int lo = 1, hi = std::max(1, std::min(512, int(1.35 * lineHeight))), best = 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        QTextLayout layout;
        layoutAt(mid, layout);
        if (layoutLines(&layout, false, nullptr, box.x(), box.y(), box.width(), box.height())) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    QTextLayout layout;
    layoutAt(best, layout);
    painter.save();
    // Text that does not fit even at the best size must not spill over the surrounding picture.
    painter.setClipRect(fill, Qt::ReplaceClip);
    const bool fits = layoutLines(&layout, true, &painter, box.x(), box.y(), box.width(), box.height());
    painter.restore();
    // False also for text that fits but is smaller than 8 pixels; the caller reports both as small
    // text.
    return fits && best >= 8;
}

} // namespace

bool layoutLines(QTextLayout* layout, bool draw, QPainter* painter, double x, double y, double width, double height)
{
    double total = 0, widest = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, total));
        total += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    // Text taller than the box starts at its top instead of moving above it.
    if (draw && painter)
        layout->draw(painter, QPointF(x, y + std::max((height - total) * 0.5, 0.0)));
    // Half a pixel of slack absorbs fractional metrics. The width test catches a line that could
    // not be wrapped narrow enough.
    return total <= height + 0.5 && widest <= width + 0.5;
}

ImageRender renderImageTranslation(const QImage& image, const QList<ImageBlock>& blocks,
    const QList<QString>& translations, double angle)
{
    if (image.isNull() || blocks.size() != translations.size())
        return {};
    QImage canvas = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(1);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int W = image.width(), H = image.height();
    QTransform t;
    // Applied to a point, these run from last to first: centre to origin, rotate, and back.
    t.translate(W * 0.5, H * 0.5);
    t.rotate(angle);
    t.translate(-W * 0.5, -H * 0.5);
    painter.setTransform(t);
    const QRectF pictureRect(0, 0, W, H);
    const bool straight = std::abs(angle) < 0.01;
    bool smallText = false;

    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const ImageBlock& block = blocks.at(i);
        const QString& translation = translations.at(i);
        // Blank or unchanged text keeps its original pixels, with no fill at all.
        if (block.text.trimmed().isEmpty() || translation == block.text)
            continue;
        const QRectF b = block.rect;
        // A block 60 high with two newlines has three lines of 20.
        const double lineHeight = b.height() / (block.text.count(QLatin1Char('\n')) + 1);
        const QRectF available = availableArea(blocks, i, pictureRect);
        const double pad = std::max(0.08 * lineHeight, 1.0);
        QRectF fill = b.adjusted(-pad, -pad, pad, pad).intersected(available);
        const QColor background = sampleBackground(source, b, t);

        bool paragraph = block.text.contains(QLatin1Char('\n')) || translation.contains(QLatin1Char('\n'));
        if (!paragraph && straight) {
            const QRectF bounds = glyphPath(translation, false).boundingRect();
            // Estimates the width at full line height: an outline of 600 x 80 at height 20 needs
            // 20 * 600 / 80 = 150, so a fill 100 wide, with its limit of 130, is widened.
            if (bounds.height() > 0 && lineHeight * bounds.width() / bounds.height() > 1.3 * fill.width()) {
                fill = widen(fill, block, available, source, background);
                // Room for a second line turns the text into a paragraph: above 32 for a line
                // height of 20.
                paragraph = fill.height() > 1.6 * lineHeight;
            }
        }
        fill = coverInk(fill, lineHeight, available, source, background, t);
        painter.fillRect(fill, background);
        // The fill is already painted, so an empty translation erases the text.
        if (translation.isEmpty())
            continue;

        const double luma = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
        const QColor ink = luma > 0.5 ? QColor(QStringLiteral("#202020")) : QColor(QStringLiteral("#ffffff"));
        painter.setPen(ink);
        const QRectF box(fill.left() + pad / 2, fill.top(), fill.width() - pad, fill.height());

        bool drawn = false;
        // One long line as a path would shrink to nothing readable and be costly, so very long
        // texts go to the wrapped layout.
        if (!paragraph && translation.size() < paragraphCodeUnits) {
            const QPainterPath path = glyphPath(translation, allCapitals(block.text));
            const QRectF bounds = path.boundingRect();
            if (bounds.width() > 0 && bounds.height() > 0) {
                // The tighter ratio wins: an outline of 500 x 80 in a box 100 wide and a block 20
                // high gives min(0.2, 0.25) = 0.2. The block's height is used, not the fill's, so
                // a grown fill does not enlarge the text.
                const double s = std::min(box.width() / bounds.width(), b.height() / bounds.height());
                painter.save();
                painter.setClipRect(fill, Qt::ReplaceClip);
                // A path starts at its baseline, so the outline's own offset is taken out to align
                // its left edge with the box and its middle with the block.
                painter.translate(box.x() - bounds.x() * s, b.top() + b.height() * 0.5 - (bounds.y() + bounds.height() * 0.5) * s);
                painter.scale(s, s);
                painter.fillPath(path, ink);
                painter.restore();
                smallText = smallText || bounds.height() * s < 8;
                drawn = true;
            }
        }
        // Also reached when the outline has no extent, as with text of spaces only.
        if (!drawn && !drawParagraph(painter, translation, block, fill, box, lineHeight))
            smallText = true;
    }

    // Kept regions show the original pixels whatever the fills covered.
    QPainterPath kept;
    for (const ImageBlock& block : blocks) {
        for (const QRectF& region : block.boxes)
            kept.addPolygon(t.map(QPolygonF(region)));
    }
    // The kept polygons are already in picture pixels, so the rotation must be off or it would
    // apply twice.
    if (!kept.isEmpty()) {
        painter.resetTransform();
        painter.setClipPath(kept, Qt::ReplaceClip);
        painter.drawImage(QPointF(0, 0), image);
    }
    painter.end();
    return { canvas, smallText };
}

bool saveImageTranslation(const QImage& image, const QString& path)
{
    if (image.isNull() || path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    // Leaving without commit discards the temporary file and keeps an existing target as it was.
    if (!writer.write(image))
        return false;
    return file.commit();
}
