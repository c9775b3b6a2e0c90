/*
 * Turns the raw words of recognised lines into text blocks. finishLine runs once per line: it
 * filters the words, measures the line, weighs confidence against the background, appends a block
 * if the line passes, and empties the line state for reuse. finishBlocks runs once after the last
 * line and sorts, joins and tightens what has gathered in the shared block list, then links clock
 * times to their neighbours. The character helpers behind these decisions also serve the band
 * reader.
 */
#include "image/ocr/textcleanup.h"

#include <QColor>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace Ocr {

namespace {

struct Patterns
{
    // The whole word must consist of these marks: "||" matches, "a|b" does not.
    QRegularExpression junk { QRegularExpression::anchoredPattern(QStringLiteral("[|\\\\/\\[\\]_=]+")) };
    // The neighbours are only looked at, not consumed, so in a row of single characters each space
    // is found. Hangul lies outside both ranges, so Korean keeps its word spaces.
    QRegularExpression cjkSpaces { QStringLiteral("(?<=[\\x{3040}-\\x{30FF}\\x{3400}-\\x{9FFF}]) +(?=[\\x{3040}-\\x{30FF}\\x{3400}-\\x{9FFF}])") };
    // Accepts 9:05 and 23:59 but not 24:00, with up to two check marks behind the time.
    QRegularExpression clock { QRegularExpression::anchoredPattern(
        QStringLiteral("(?:[01]?[0-9]|2[0-3]):[0-5][0-9](?:[ ]?[\\x{2713}\\x{2714}]{1,2})?")) };
    QRegularExpression cjk { QStringLiteral("[\\x{3040}-\\x{30FF}\\x{3400}-\\x{9FFF}]") };
};

const Patterns& patterns()
{
    static const Patterns compiled;
    return compiled;
}

// Takes the upper middle value for an even count. The list must not be empty.
template<typename T>
T medianOf(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// U+30FC, the long-vowel mark of kana, is shared between scripts in Unicode and needs its own
// test.
bool isCjkScript(QChar c)
{
    const QChar::Script script = c.script();
    return script == QChar::Script_Hangul || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
        || script == QChar::Script_Han || c.unicode() == 0x30FC;
}

int roundAway(double value)
{
    return int(std::lround(value));
}

// The lettering stands on one plain colour when most samples just above and
// below the line agree with the per-channel medians.
bool uniformBackground(const QImage& picture, const QRectF& r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    const double pad = std::max(0.12 * r.height(), 2.0);
    QList<int> reds, greens, blues;
    const int rows[] = { roundAway(r.y() - pad), roundAway(r.y() + r.height() + pad) };
    for (int j = 0; j < 40; ++j) {
        const int x = roundAway(r.x() + r.width() * j / 39.0);
        for (int y : rows) {
            if (!picture.rect().contains(x, y))
                continue;
            const QRgb pixel = picture.pixel(x, y);
            reds.append(qRed(pixel));
            greens.append(qGreen(pixel));
            blues.append(qBlue(pixel));
        }
    }
    if (reds.size() < 20)
        return false;
    const int mr = medianOf(reds), mg = medianOf(greens), mb = medianOf(blues);
    int close = 0;
    for (qsizetype i = 0; i < reds.size(); ++i) {
        if (std::abs(reds.at(i) - mr) <= 24 && std::abs(greens.at(i) - mg) <= 24 && std::abs(blues.at(i) - mb) <= 24)
            ++close;
    }
    return close >= 0.75 * reds.size();
}

// The second test excludes text without case, such as digits or Han characters, which equals its
// own upper case.
bool allCapitals(const QString& text)
{
    return text == text.toUpper() && text != text.toLower();
}

int letters(const QString& text)
{
    return int(std::count_if(text.begin(), text.end(), isLetter));
}

// Takes the first confident capital word of at least four letters and widens its box over words of
// similar height on the same level: for a height of 20, those 10 to 36 high with centres within
// 12. The text remains that one word, and the block is marked uncertain.
void addHeadingCandidate(const LineState& line, QList<ImageBlock>& candidates)
{
    for (qsizetype i = 0; i < line.words.size(); ++i) {
        const QString& word = line.words.at(i);
        if (letters(word) < 4 || line.confidences.at(i) < 90 || !allCapitals(word))
            continue;
        const QRectF r = line.wordRects.at(i);
        double left = r.left(), right = r.right();
        for (const QRectF& other : line.wordRects) {
            if (other.height() >= 0.5 * r.height() && other.height() <= 1.8 * r.height()
                && std::abs(other.center().y() - r.center().y()) <= 0.6 * r.height()) {
                left = std::min(left, other.left());
                right = std::max(right, other.right());
            }
        }
        candidates.append({ word, QRectF(left, r.y(), right - left, r.height()), true, {}, false });
        return;
    }
}

void clearLine(LineState& line)
{
    line = LineState();
}

// Drops the filler rows above and below CJK lettering, measured against the
// background just outside the block.
void tightenCjk(ImageBlock& block, const QImage& picture)
{
    const QRect r = block.rect.toAlignedRect().intersected(picture.rect());
    if (r.isEmpty())
        return;
    const int left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    QList<int> samples;
    for (int y : { top - 2, bottom + 2 }) {
        for (int k = 0; k < 49; ++k) {
            const int x = left + (k * (right - left + 1)) / 49;
            if (!picture.rect().contains(x, y))
                continue;
            const QRgb p = picture.pixel(x, y);
            samples.append((11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) / 32);
        }
    }
    if (samples.isEmpty())
        return;
    const int background = medianOf(samples);
    const QImage gray = picture.copy(r).convertToFormat(QImage::Format_Grayscale8);
    const int needed = std::max(2, int(0.06 * gray.width()));
    int first = -1, last = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        int ink = 0;
        // Lettering is taken as lighter than a dark ground and darker than a light one: a
        // background of 30 needs values above 85, one of 240 values below 195.
        for (int x = 0; x < gray.width(); ++x)
            ink += background <= 150 ? row[x] > background + 55 : row[x] < background - 45;
        if (ink >= needed) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    if (first < 0)
        return;
    first = std::max(first - 4, 0);
    last = std::min(gray.height() - 1, last + 4);
    const int height = last - first + 1;
    // A result under 35% of the old height suggests that strokes were missed, and one of 95% or
    // more gains nothing; the block then keeps its rectangle.
    if (height >= 0.35 * r.height() && height < 0.95 * r.height()) {
        // setTop keeps the bottom edge and so changes the height; setHeight has to follow it.
        block.rect.setTop(r.top() + first);
        block.rect.setHeight(height);
    }
}

// Compares each block only with the last joined one, so the list must already be sorted from top
// to bottom. Outside sparse mode, sharing a left edge is not enough: the lines must also be
// centred on each other.
void joinParagraphs(QList<ImageBlock>& blocks, bool sparse)
{
    QList<ImageBlock> joined;
    QList<double> lineHeights;
    for (const ImageBlock& p : std::as_const(blocks)) {
        if (joined.isEmpty()) {
            joined.append(p);
            lineHeights.append(p.rect.height());
            continue;
        }
        ImageBlock& q = joined.last();
        double& lh = lineHeights.last();
        const QRectF pr = p.rect, qr = q.rect;
        const double m = std::min(pr.height(), lh);
        const bool centred = std::abs(pr.center().x() - qr.center().x()) < 0.65 * m && pr.height() >= 0.8 * lh
            && std::min(pr.width(), qr.width()) > 2 * m && pr.height() <= 1.35 * lh;
        // With line heights of 20 and 22, m is 20 and the gap may run from -3, a slight overlap,
        // to 17.
        const double gap = pr.y() - (qr.y() + qr.height());
        const bool close = pr.height() < 1.6 * m && pr.height() >= 0.7 * m && gap >= -0.15 * m && gap <= 0.85 * m;
        const bool leftAligned = std::abs(pr.x() - qr.x()) < 0.8 * m;
        if (close && (centred || (leftAligned && sparse))) {
            const int n = int(q.text.count(QLatin1Char('\n')));
            // Keeps the mean height per line, so a growing paragraph is not compared by its full
            // height: 20 joined with 22 gives 21, and a third line of 24 gives 22.
            lh = (lh * (n + 1) + pr.height()) / (n + 2);
            q.centred = q.centred || (centred && !leftAligned);
            q.text += QLatin1Char('\n') + p.text;
            q.rect = q.rect.united(pr);
            q.uncertain = q.uncertain || p.uncertain;
        } else {
            joined.append(p);
            lineHeights.append(pr.height());
        }
    }
    blocks = joined;
}

void attachClockBoxes(QList<ImageBlock>& blocks, const QImage& picture)
{
    QList<QRectF> clocks;
    QList<bool> isClock;
    for (const ImageBlock& block : std::as_const(blocks)) {
        isClock.append(isClockTime(block));
        if (isClock.last())
            clocks.append(block.rect.adjusted(-3, -3, 3, 3).intersected(QRectF(picture.rect())));
    }
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (isClock.at(i))
            continue;
        ImageBlock& block = blocks[i];
        // The search area reaches one line height above and below and eight to the right, where a
        // message's time tends to stand. A two-line block 40 high looks 20 up and down and 160 to
        // the right.
        const double lh = block.rect.height() / (block.text.count(QLatin1Char('\n')) + 1);
        const QRectF probe(block.rect.x() - 3, block.rect.y() - lh, block.rect.width() + 3 + 8 * lh,
            block.rect.height() + 2 * lh);
        for (const QRectF& clock : std::as_const(clocks)) {
            if (!clock.intersects(probe))
                continue;
            const bool known = std::any_of(block.boxes.begin(), block.boxes.end(), [&](const QRectF& box) {
                return qFuzzyCompare(box.x(), clock.x()) && qFuzzyCompare(box.y(), clock.y())
                    && qFuzzyCompare(box.width(), clock.width()) && qFuzzyCompare(box.height(), clock.height());
            });
            if (!known)
                block.boxes.append(clock);
        }
    }
}

} // namespace

bool isLetter(QChar c)
{
    const ushort u = c.unicode();
    if (u < 128)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    return c.isLetter();
}

bool isAlphanumeric(QChar c)
{
    const ushort u = c.unicode();
    if (u < 128)
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    return c.isLetterOrNumber();
}

int alphanumerics(const QString& text)
{
    return int(std::count_if(text.begin(), text.end(), isAlphanumeric));
}

// For comparing, not for display: accents and case go, so "É" becomes "e", but kana also lose
// their voicing marks, and the length can change.
QString foldText(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
            && c.category() != QChar::Mark_Enclosing)
            kept.append(c);
    }
    return kept.toCaseFolded();
}

bool hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isAlphanumeric);
}

// Also true for text without letters, such as "12:30" or an empty string.
bool onlyLatinLetters(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return isLetter(c) && c.script() != QChar::Script_Latin;
    });
}

bool isClockTime(const ImageBlock& block)
{
    return patterns().clock.match(block.text.trimmed()).hasMatch();
}

void finishLine(LineState& line, QList<ImageBlock>& headingCandidates, QList<ImageBlock>& blocks,
    const QImage& picture, bool quick)
{
    QList<double> heights;
    for (const QRectF& r : std::as_const(line.symbolRects))
        heights.append(r.height());
    const double H = heights.isEmpty() ? 1.0 : medianOf(heights);
    line.lineRect = QRectF();
    line.confidenceSum = 0;
    line.weight = 0;
    line.uncertain = false;

    // Must see the words before the filter below and before the line is cleared.
    if (!quick)
        addHeadingCandidate(line, headingCandidates);

    QList<QString> kept;
    for (qsizetype i = 0; i < line.words.size(); ++i) {
        const QString& word = line.words.at(i);
        const QRectF wi = line.wordRects.at(i);
        // A lone bar is junk, but next to real text it may belong to it: a mark 20 high that
        // stands 8 from a word is kept, as the gap is no more than the taller of the two.
        bool junk = patterns().junk.match(word).hasMatch();
        const bool plain = !hasLetterOrDigit(word);
        double nearest = picture.width() + picture.height();
        if (junk || plain) {
            for (qsizetype j = 0; j < line.words.size(); ++j) {
                if (!hasLetterOrDigit(line.words.at(j)))
                    continue;
                const QRectF wj = line.wordRects.at(j);
                const double gap = std::max({ wj.x() - (wi.x() + wi.width()), wi.x() - (wj.x() + wj.width()), 0.0 });
                nearest = std::min(nearest, gap);
                if (gap <= std::max(wi.height(), wj.height()))
                    junk = false;
            }
        }
        if (junk)
            continue;
        // Drops specks: with H = 20, a mark 6 high, read at 50 and standing 12 from the nearest
        // word, goes.
        if (plain && line.confidences.at(i) < 70 && wi.height() < 0.5 * H && nearest > 0.5 * H)
            continue;
        line.lineRect = line.lineRect.isNull() ? wi : line.lineRect.united(wi);
        const int weight = std::max(int(word.size()), 1);
        line.confidenceSum += line.confidences.at(i) * weight;
        line.weight += weight;
        if (line.confidences.at(i) < 55)
            line.uncertain = true;
        kept.append(word);
    }
    QString text = QStringList(kept).join(QLatin1Char(' '));
    text.remove(patterns().cjkSpaces);

    if (!line.symbolRects.isEmpty()) {
        QList<double> tops, bottoms;
        for (const QRectF& r : std::as_const(line.symbolRects)) {
            tops.append(r.top());
            bottoms.append(r.top() + r.height());
        }
        std::sort(tops.begin(), tops.end());
        std::sort(bottoms.begin(), bottoms.end());
        // Tenth and ninetieth percentiles keep a few odd symbols from stretching the line: of 20
        // symbols, the third-highest top and the second-lowest bottom count. Below ten symbols
        // these are simply the extremes.
        const qsizetype n = tops.size();
        const double top = tops.at(std::min(n - 1, n / 10));
        const double bottom = bottoms.at(std::min(n - 1, 9 * n / 10));
        if (top < bottom) {
            line.lineRect.setTop(top);
            line.lineRect.setHeight(bottom - top);
        }
    }
    // Added after the trimming, which would otherwise cut the accents off again.
    if (!line.accentRect.isNull())
        line.lineRect = line.lineRect.isNull() ? line.accentRect : line.lineRect.united(line.accentRect);

    const double mean = line.weight ? line.confidenceSum / line.weight : 0;
    const int A = alphanumerics(text);
    const QRectF r = line.lineRect.intersected(QRectF(picture.rect()));
    const bool uniform = uniformBackground(picture, r);
    const int cjkCount = int(std::count_if(text.begin(), text.end(), isCjkScript));
    const bool cjkLine = cjkCount > 3 && 0.8 * A <= cjkCount && r.width() > 3 * r.height();
    const bool allConfident = quick && A > 7 && kept.size() > 1 && mean >= 85
        && std::all_of(line.confidences.begin(), line.confidences.end(), [](float c) { return c >= 80; });

    bool accepted = false;
    // Below 60 nothing passes. "OK" at 85 is short and weak and fails on any ground; at 92 it
    // passes on a plain one. On a busy ground a line needs 90 and eight characters, or the CJK or
    // quick-mode rule.
    if (mean >= 60) {
        const bool shortWeak = A < 4 && mean < 90;
        if (uniform || shortWeak)
            accepted = !shortWeak;
        else
            accepted = (mean >= 90 && A >= 8) || (cjkLine && mean >= 75) || allConfident;
    }
    if (accepted && r.width() > 0 && r.height() > 0 && A >= 2)
        blocks.append({ text, r, line.uncertain || mean < 75, {}, false });
    clearLine(line);
}

void finishBlocks(QList<ImageBlock>& blocks, const QImage& picture, bool sparse)
{
    std::stable_sort(blocks.begin(), blocks.end(), [](const ImageBlock& a, const ImageBlock& b) {
        if (a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    if (sparse && blocks.size() > 1) {
        QList<double> heights;
        for (const ImageBlock& block : std::as_const(blocks))
            heights.append(block.rect.height());
        std::sort(heights.begin(), heights.end());
        // The lower median, so of two blocks the smaller sets the measure: beside one 20 high, a
        // block 50 high with fewer than six characters is dropped as a likely misread picture.
        const double median = heights.at((heights.size() - 1) / 2);
        // Runs backwards so that a removal does not shift the indices still to come.
        for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
            if (blocks.at(i).rect.height() > 2 * median && alphanumerics(blocks.at(i).text) < 6)
                blocks.removeAt(i);
        }
    }
    // Joining measures gaps between untrimmed lines, so tightening comes after it; clock boxes
    // come last because they rely on the final rectangles.
    joinParagraphs(blocks, sparse);
    for (ImageBlock& block : blocks) {
        if (patterns().cjk.match(block.text).hasMatch())
            tightenCjk(block, picture);
    }
    attachClockBoxes(blocks, picture);
}

} // namespace Ocr
