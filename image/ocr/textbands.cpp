/*
 * Finds coloured lettering by hue: the picture is scaled to a working page, pixels are sorted into
 * hue bins, and up to three strong hues each become a one-bit mask whose letter-sized pieces are
 * straightened and cut into rows. Each band carries the transform that leads back to the picture,
 * built from its own rotation, the crop, the page rotation and the scale. Reading a band is a
 * separate step with an engine of its own. A cancel noticed during the search discards the bands
 * already found.
 */
#include "image/ocr/textbands.h"

#include "image/ocr/textcleanup.h"

#include <QPainter>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace Ocr {
std::unique_ptr<tesseract::TessBaseAPI> startEngine(const QString& directory, const QString& languages);
bool runEngine(tesseract::TessBaseAPI& engine, const QImage& gray, int resolution, int deadlineMs,
    const std::atomic<bool>* cancel);
}

namespace {

// Each bin spans 15 degrees; hueBin divides by that 15 directly, so both numbers must change
// together.
constexpr int bins = 24;
constexpr int bandLimit = 6;

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

struct PixDeleter
{
    void operator()(PIX* pix) const { pixDestroy(&pix); }
};
using OwnedPix = std::unique_ptr<PIX, PixDeleter>;

// The hue bin of a saturated pixel, or -1 for a gray one.
int hueBin(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int high = std::max({ r, g, b }), low = std::min({ r, g, b });
    const int c = high - low;
    // A spread under a quarter of the brightest channel counts as gray: (200,160,160) fails with 4
    // * 40 = 160, (200,140,140) passes with 240. The minimum of 12 also keeps the divisions below
    // from dividing by zero.
    if (c < 12 || 4 * c < high)
        return -1;
    int hue;
    if (r >= g && r >= b)
        hue = 60 * (g - b) / c;
    else if (g >= r && g >= b)
        hue = 120 + 60 * (b - r) / c;
    else
        hue = 240 + 60 * (r - g) / c;
    // Reds leaning to blue come out negative and wrap round: (200,40,80) gives -15, then 345,
    // which is bin 23.
    hue = (hue + 360) % 360;
    return hue / 15;
}

// Hue is a circle, so bins 23 and 1 are 2 apart, not 22.
int circularDistance(int a, int b)
{
    const int d = std::abs(a - b);
    return std::min(d, bins - d);
}

OwnedPix oneBit(int width, int height)
{
    return OwnedPix(pixCreate(width, height, 1));
}

// Leptonica packs 32 pixels to a word, leftmost in the highest bit: x = 35 is word 1, mask
// 0x10000000. The caller must keep x and y inside the image.
void setBit(PIX* pix, int x, int y)
{
    l_uint32* line = pixGetData(pix) + y * pixGetWpl(pix);
    line[x >> 5] |= 0x80000000u >> (x & 31);
}

// The angle in degrees that levels the text rows, or nothing when the search fails or finds no
// angle that stands out clearly.
std::optional<double> skewOf(PIX* mask, int sweepReduction, int searchReduction, float range, float step)
{
    l_float32 angle = 0, confidence = 0;
    if (pixFindSkewSweepAndSearch(mask, &angle, &confidence, sweepReduction, searchReduction, range, step, 0.1f) != 0)
        return std::nullopt;
    if (confidence < 1.3f)
        return std::nullopt;
    return angle;
}

// The rotation's true matrix for this size, moved so the result starts at the origin.
QImage rotated(const QImage& gray, double angle, QTransform* used)
{
    QTransform rotation;
    rotation.rotate(angle);
    const QTransform matrix = QImage::trueMatrix(rotation, gray.width(), gray.height());
    const QRectF bounds = matrix.mapRect(QRectF(gray.rect()));
    QImage result(int(std::lround(bounds.width())), int(std::lround(bounds.height())), QImage::Format_Grayscale8);
    // Corners the turned picture leaves uncovered must read as paper, since later steps count dark
    // pixels as ink.
    result.fill(255);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(matrix);
    painter.drawImage(0, 0, gray);
    painter.end();
    *used = matrix;
    return result;
}

struct Page
{
    QImage rotated;
    QTransform rotation;
    double sx = 1, sy = 1;
};

void extractBand(const Page& page, int first, int last, QList<TextBand>& bands)
{
    if (last - first < 8 || bands.size() >= bandLimit)
        return;
    const QImage& image = page.rotated;
    int a = image.width(), b = -1;
    qint64 ink = 0;
    for (int y = first; y <= last; ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] < 128) {
                ++ink;
                a = std::min(a, x);
                b = std::max(b, x);
            }
        }
    }
    const qint64 c = last - first + 1;
    // A line must be at least three times as wide as high, and neither too thin nor too solid: 20
    // rows with ink from column 0 to 99 pass with 400 to 1400 dark pixels. Without ink, b stays -1
    // and the first test rejects the rows.
    if (b < a || b - a < 3 * c || ink < c * c || ink > 0.7 * c * (b - a + 1))
        return;
    const QRect crop = QRect(QPoint(a - 12, first - 12), QPoint(b + 12, last + 12)).intersected(image.rect());
    QImage band = image.copy(crop);

    OwnedPix mask = oneBit(band.width(), band.height());
    for (int y = 0; y < band.height(); ++y) {
        const uchar* row = band.constScanLine(y);
        for (int x = 0; x < band.width(); ++x) {
            if (row[x] < 128)
                setBit(mask.get(), x, y);
        }
    }
    QTransform bandRotation;
    const std::optional<double> skew = skewOf(mask.get(), 1, 1, 5, 0.5f);
    // Under half a degree is not worth another resampling, and 4.9 or more lies at the end of the
    // 5-degree sweep, where the true angle may be beyond it.
    if (skew && std::abs(*skew) >= 0.5 && std::abs(*skew) < 4.9)
        band = rotated(band, *skew, &bandRotation);
    // Qt applies the left factor first, so this undoes the steps from last to first. Another order
    // would put word boxes in the wrong place on the picture.
    QTransform toImage = bandRotation.inverted();
    toImage *= QTransform::fromTranslate(crop.x(), crop.y());
    toImage *= page.rotation.inverted();
    toImage *= QTransform::fromScale(page.sx, page.sy);
    bands.append({ band, toImage });
}

// Cuts the rotated page into runs of ink rows.
bool cutRows(const Page& page, QList<TextBand>& bands, const std::atomic<bool>* cancel)
{
    const QImage& image = page.rotated;
    const int needed = std::max(3, image.width() / 500);
    int start = -1, lastInk = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (cancelled(cancel))
            return false;
        const uchar* row = image.constScanLine(y);
        const int ink = int(std::count_if(row, row + image.width(), [](uchar v) { return v < 128; }));
        if (ink >= needed) {
            if (start < 0)
                start = y;
            lastInk = y;
        } else if (start >= 0 && y - lastInk >= 6) {
            // Six rows without enough ink end a run; a smaller gap, as below the dot of an i,
            // stays inside it.
            extractBand(page, start, lastInk, bands);
            start = -1;
        }
    }
    if (start >= 0)
        extractBand(page, start, lastInk, bands);
    return true;
}

} // namespace

QList<TextBand> sceneTextBands(const QImage& picture, const std::atomic<bool>* cancel)
{
    if (picture.isNull() || cancelled(cancel))
        return {};
    // Small pictures are enlarged too, so the pixel limits below suit them as well. A 4000 x 3000
    // picture gets sx and sy of 2.5.
    const QImage page = picture.scaled(1600, 1200, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB32);
    const double sx = double(picture.width()) / page.width();
    const double sy = double(picture.height()) / page.height();
    const qint64 pixels = qint64(page.width()) * page.height();

    QImage hues(page.size(), QImage::Format_Grayscale8);
    qint64 histogram[bins] = {};
    for (int y = 0; y < page.height(); ++y) {
        if (cancelled(cancel))
            return {};
        const QRgb* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        uchar* out = hues.scanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            const int bin = hueBin(row[x]);
            out[x] = uchar(bin < 0 ? 255 : bin);
            if (bin >= 0)
                ++histogram[bin];
        }
    }

    QList<TextBand> bands;
    bool used[bins] = {};
    for (int pass = 0; pass < 3 && bands.size() <= 5; ++pass) {
        int winner = -1;
        for (int bin = 0; bin < bins; ++bin) {
            if (!used[bin] && (winner < 0 || histogram[bin] > histogram[winner]))
                winner = bin;
        }
        // A hue must cover a thousandth of the page, 1920 pixels at 1600 x 1200. The remaining
        // hues are no stronger, so the search ends.
        if (winner < 0 || histogram[winner] < 0.001 * pixels)
            break;
        // Done before the tests that may skip this hue, so a rejected one is not picked again.
        // Only the choice of winner is blocked; a later mask may still include some of these bins.
        for (int d = -2; d <= 2; ++d)
            used[(winner + d + bins) % bins] = true;

        OwnedPix mask = oneBit(page.width(), page.height());
        qint64 set = 0;
        for (int y = 0; y < page.height(); ++y) {
            if (cancelled(cancel))
                return {};
            const uchar* row = hues.constScanLine(y);
            for (int x = 0; x < page.width(); ++x) {
                if (row[x] != 255 && circularDistance(row[x], winner) <= 2) {
                    setBit(mask.get(), x, y);
                    ++set;
                }
            }
        }
        if (set > 0.22 * pixels)
            continue; // the background, such as a sky

        PIXA* pieces = nullptr;
        BOXA* boxes = pixConnComp(mask.get(), &pieces, 8);
        const int count = boxes ? boxaGetCount(boxes) : 0;
        OwnedPix letters = oneBit(page.width(), page.height());
        int survivors = 0;
        if (count <= 3000) {
            for (int i = 0; i < count; ++i) {
                l_int32 x = 0, y = 0, w = 0, h = 0;
                boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h);
                // At a height of 40 the width may run from 4, as for an i, to 160, as for letters
                // that touch.
                if (h < 8 || h > 0.25 * page.height() || w < 3 || w > 4 * h || w < 0.1 * h)
                    continue;
                PIX* piece = pixaGetPix(pieces, i, L_CLONE);
                // Source OR destination, because boxes of neighbouring letters can overlap and a
                // plain copy would wipe out pixels already there.
                pixRasterop(letters.get(), x, y, w, h, PIX_SRC | PIX_DST, piece, 0, 0);
                pixDestroy(&piece);
                ++survivors;
            }
        }
        boxaDestroy(&boxes);
        pixaDestroy(&pieces);
        if (count > 3000 || survivors < 8)
            continue;
        // Without a clear angle the rows could not be told apart, and one beyond 14 is too near
        // the end of the 15-degree sweep.
        const std::optional<double> skew = skewOf(letters.get(), 2, 1, 15, 1);
        if (!skew || std::abs(*skew) > 14)
            continue;

        QImage flat(page.size(), QImage::Format_Grayscale8);
        flat.fill(255);
        const l_uint32* data = pixGetData(letters.get());
        const int wpl = pixGetWpl(letters.get());
        for (int y = 0; y < page.height(); ++y) {
            uchar* row = flat.scanLine(y);
            for (int x = 0; x < page.width(); ++x) {
                if (data[y * wpl + (x >> 5)] & (0x80000000u >> (x & 31)))
                    row[x] = 0;
            }
        }
        Page rotatedPage;
        rotatedPage.sx = sx;
        rotatedPage.sy = sy;
        rotatedPage.rotated = rotated(flat, *skew, &rotatedPage.rotation);
        if (!cutRows(rotatedPage, bands, cancel))
            return {};
    }
    return bands;
}

// When the engine does not start, run or give an iterator, the reading comes back untouched, with
// length 0.
BandReading readTextBand(const QImage& band, const QString& modelDirectory, const QString& languages,
    const std::atomic<bool>* cancel)
{
    BandReading reading;
    auto engine = Ocr::startEngine(modelDirectory, languages);
    if (!engine)
        return reading;
    engine->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    const QImage gray = band.convertToFormat(QImage::Format_Grayscale8);
    if (!Ocr::runEngine(*engine, gray, 300, 1500, cancel))
        return reading;
    std::unique_ptr<tesseract::ResultIterator> it(engine->GetIterator());
    if (!it)
        return reading;
    double weighted = 0;
    do {
        char* raw = it->GetUTF8Text(tesseract::RIL_WORD);
        // In a do-while loop, continue still evaluates the condition, so the iterator moves on to
        // the next word.
        if (!raw)
            continue;
        const QString word = QString::fromUtf8(raw).trimmed();
        delete[] raw;
        int l = 0, t = 0, r = 0, b = 0;
        if (word.isEmpty() || !it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b))
            continue;
        const float c = it->Confidence(tesseract::RIL_WORD);
        reading.words.append(word);
        const QRectF box(l, t, r - l, b - t);
        reading.rect = reading.rect.isNull() ? box : reading.rect.united(box);
        // Long words count for more: two letters at 90 and six at 70 average to 75.
        weighted += double(c) * word.size();
        reading.length += int(word.size());
        reading.lowestConfidence = std::min(reading.lowestConfidence, c);
        for (QChar ch : word) {
            if (!Ocr::isAlphanumeric(ch))
                continue;
            ++reading.alphanumerics;
            // Digits belong to no single script, so they count as alphanumerics but in neither
            // letter total.
            if (ch.script() == QChar::Script_Latin)
                ++reading.latinLetters;
            else if (Ocr::isLetter(ch))
                ++reading.otherLetters;
        }
    } while (it->Next(tesseract::RIL_WORD));
    if (reading.length)
        reading.confidence = weighted / reading.length;
    return reading;
}

QImage normalizeTextBand(const QImage& band, int top)
{
    if (band.isNull())
        return QImage();
    QImage result = band.convertToFormat(QImage::Format_Grayscale8);
    // The ground is judged on an untouched copy; columns already inverted would mislead the
    // judgement of their right-hand neighbours.
    const QImage sample = result.copy();
    const int height = result.height();
    // The strip just above the lettering: top = 40 gives rows 20 to 32. At least one row is left
    // even for a top of 0 or one beyond the band, so the median below has values.
    const int r0 = std::clamp(top / 2, 0, height - 1);
    const int r1 = std::max(r0 + 1, std::min(height, 4 * top / 5 + 1));
    for (int j = 0; j < result.width(); ++j) {
        QList<uchar> values;
        for (int y = r0; y < r1; ++y) {
            const uchar* row = sample.constScanLine(y);
            for (int x = std::max(0, j - 2); x <= std::min(result.width() - 1, j + 2); ++x)
                values.append(row[x]);
        }
        std::sort(values.begin(), values.end());
        if (values.at(values.size() / 2) >= 140)
            continue;
        for (int y = 0; y < height; ++y) {
            uchar* row = result.scanLine(y);
            row[j] = uchar(255 - row[j]);
        }
    }
    return result;
}

ImageRecognition recognizeWindows(const QImage&, const QString&)
{
    return ImageRecognition { QStringLiteral("ocrUnavailable"), {}, 0 };
}
