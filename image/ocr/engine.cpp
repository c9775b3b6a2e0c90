/*
 * Turns a picture into blocks of text with Tesseract, in three modes: a single line, sparse text
 * or a whole page. The picture becomes gray, is scaled, may be inverted or cut into bands, and
 * each band is read by its own engine. The words are then gathered into lines and blocks in the
 * coordinates of the original picture, and later passes reread doubtful lines, large headings and
 * coloured lettering. Those passes call the entry point again in quick mode, which skips them, so
 * the recursion ends one level down. The packs that supply the models are process-wide and have to
 * be set before the first recognition. A shared atomic flag, checked between steps and inside the
 * engine, cancels the work.
 */
#include "image/ocr/engine.h"

#include "image/ocr/textbands.h"
#include "image/ocr/textcleanup.h"

#include <QFile>
#include <QHash>
#include <QThread>

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace Ocr {

namespace {

// The two picture limits are in pixels of the original: 8000 by 4000 just passes the area limit.
// The block limit ends the word walk once it is exceeded, so slightly more than 256 blocks can
// come out.
constexpr int sideLimit = 16384;
constexpr qint64 areaLimit = 32000000;
constexpr int blockLimit = 256;

// A null flag means that the caller cannot cancel, so it reads as not cancelled.
bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load();
}

// A function-local static is built on first use, so it does not depend on the order in which other
// globals are initialised.
Packs& installedPacks()
{
    static Packs packs;
    return packs;
}

std::once_flag packsOnce;

const Packs& packs()
{
    return installedPacks();
}

// The flag is never null here, because runEngine installs this callback only when it was given
// one.
bool cancelCallback(void* flag, int)
{
    return static_cast<const std::atomic<bool>*>(flag)->load();
}

// Once for the process: the engine's debug file is one setting shared by
// every engine, and engines start on several threads at once.
void quietLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] {
        setLeptDebugOK(0);
        setMsgSeverity(6);
        tesseract::TessBaseAPI().SetVariable("debug_file", "/dev/null");
    });
}

// Takes ownership of the text: the engine hands out a new[] array, so it is copied first and then
// released with delete[]. Callers test for null before the call.
QString takeText(char* text)
{
    const QString result = QString::fromUtf8(text);
    delete[] text;
    return result;
}

// Converts the engine's edges into position and size, in pixels of the picture that engine was
// given. When found comes back false the rectangle means nothing, so callers have to check it.
QRectF boxOf(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level, bool* found)
{
    int l = 0, t = 0, r = 0, b = 0;
    *found = it.BoundingBox(level, &l, &t, &r, &b);
    return QRectF(l, t, r - l, b - t);
}

ImageRecognition failure(const QString& code)
{
    return ImageRecognition { code, {}, 0 };
}

} // namespace

// An engine with its debug output silenced, ready for one picture.
std::unique_ptr<tesseract::TessBaseAPI> startEngine(const QString& directory, const QString& languages)
{
    quietLibraries();
    // The engine opens an OpenMP team of four for each step of each text line.
    // Fixed teams spin against each other on a busy machine (a page took ten
    // times as long), and teams sized by the load ask the kernel for it at every
    // step (a sixth of a page's time). The steps are too small to share out, so
    // the engine runs them alone, as the one-thread command line does; a page
    // is shared out in bands instead.
    omp_set_max_active_levels(0);
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Only the LSTM recogniser is loaded. The languages arrive joined by plus signs, and a nonzero
    // result is reported to the caller as a null engine.
    if (engine->Init(QFile::encodeName(directory).constData(), languages.toUtf8().constData(),
            tesseract::OEM_LSTM_ONLY)
        != 0)
        return nullptr;
    return engine;
}

// Runs the engine on a gray picture; false when recognition failed outright.
bool runEngine(tesseract::TessBaseAPI& engine, const QImage& gray, int resolution, int deadlineMs,
    const std::atomic<bool>* cancel)
{
    // One byte per pixel, with the stride passed separately because QImage may pad its rows.
    engine.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    // The resolution belongs to the picture just set, so this has to follow SetImage.
    engine.SetSourceResolution(resolution);
    tesseract::ETEXT_DESC monitor;
    // The deadline counts from this moment, so it covers recognition but not the loading of the
    // models.
    monitor.set_deadline_msecs(deadlineMs);
    if (cancel) {
        monitor.cancel = cancelCallback;
        // The const is cast away only to fit the field's type; the callback casts it back and does
        // no more than load the value.
        monitor.cancel_this = const_cast<std::atomic<bool>*>(cancel);
    }
    // A passed deadline stops the engine with what it has read so far; that is no failure.
    return engine.Recognize(&monitor) == 0 || (monitor.deadline_exceeded() && !cancelled(cancel));
}

void setPacks(const Packs& given)
{
    // The first call wins and later ones are ignored. Readers take no lock, so this has to happen
    // before a recognition starts on another thread.
    std::call_once(packsOnce, [&] { installedPacks() = given; });
}

// Judged on the original size, before any scaling. A 1920 by 1080 picture is read as sparse text,
// and one of 1920 by 1300 as a page.
Mode modeFor(QSize size, bool quick)
{
    if (quick)
        return Mode::Quick;
    if (size.height() <= 1200 && size.width() <= 3200)
        return Mode::Sparse;
    return Mode::Page;
}

QList<QString> modelList(const QString& language)
{
    if (language == QLatin1String("auto"))
        return { QStringLiteral("eng"), QStringLiteral("deu"), QStringLiteral("por"), QStringLiteral("spa"),
            QStringLiteral("jpn") };
    // The pack names a model file; "deu.traineddata" gives "deu", and "eng" is added behind it. A
    // name without that ending gives an empty list, which recognize reports as unavailable.
    const QString model = packs().model(language);
    const QString suffix = QStringLiteral(".traineddata");
    if (!model.endsWith(suffix))
        return {};
    QList<QString> list { model.chopped(suffix.size()) };
    if (!list.contains(QStringLiteral("eng")))
        list.append(QStringLiteral("eng"));
    return list;
}

// Sparse text is only ever enlarged, and the other modes only ever shrink. The picture must not be
// empty, since its sides are divisors; recognize has refused null pictures by then.
QImage prepareImage(const QImage& picture, Mode mode)
{
    // Gray first: scaling one channel costs a quarter of scaling four.
    QImage copy = picture.convertToFormat(QImage::Format_Grayscale8);
    if (mode == Mode::Sparse) {
        // The tightest of the three factors applies. An 800 by 600 picture allows 4, 3 and 3, so
        // it grows threefold to 2400 by 1800.
        const double f = std::min({ 3200.0 / picture.width(), 1800.0 / picture.height(), 3.0 });
        if (f > 1)
            copy = copy.scaled(int(std::lround(picture.width() * f)), int(std::lround(picture.height() * f)),
                Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        // The longer side is brought down to the limit: 4000 by 3000 becomes 1280 by 960 for a
        // page and 2600 by 1950 in quick mode.
        const int fit = mode == Mode::Quick ? 2600 : 1280;
        if (std::max(picture.width(), picture.height()) > fit)
            copy = copy.scaled(fit, fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return copy;
}

// Returns up to parts - 1 rows, strictly ascending, at which the picture can be split without
// cutting a line of text. An empty list means that it should be read whole.
QList<int> readingCuts(const QImage& gray, int parts)
{
    constexpr int contrast = 32;
    if (parts < 2 || gray.format() != QImage::Format_Grayscale8 || gray.height() < 64)
        return {};
    const int height = gray.height();
    // Counts in each row the jumps between neighbouring pixels. Text makes many of them, while
    // plain paper or a flat panel makes few, whatever its shade.
    QList<int> edges(height, 0);
    for (int y = 0; y < height; ++y) {
        const uchar* row = gray.constScanLine(y);
        int count = 0;
        for (int x = 1; x < gray.width(); ++x)
            count += std::abs(int(row[x]) - int(row[x - 1])) > contrast;
        edges[y] = count;
    }
    // A gap is a run of rows as calm as the calmest row of the picture, give or
    // take two thin rules or panel edges: no line of text runs through it.
    const int calm = *std::min_element(edges.cbegin(), edges.cend()) + 4;
    const int shortest = std::max(6, height / 300);
    // Running total of the jumps above the calm level: ink[y] covers the rows before y, and the
    // last entry covers the whole picture. It measures how much text lies above a row, so cuts
    // follow the text and not the height.
    QList<qint64> ink(height + 1, 0);
    for (int y = 0; y < height; ++y)
        ink[y + 1] = ink[y] + std::max(0, edges.at(y) - calm);
    // No row rises above the calm level, so there is no text to share out.
    if (ink.last() == 0)
        return {};

    QList<int> cuts;
    for (int part = 1; part < parts; ++part) {
        // The gap nearest the share of text the part should end at, within a
        // sixth of the text either way, so that the bands stay about equal.
        const qint64 target = ink.last() * part / parts;
        const qint64 slack = ink.last() / 6;
        int best = -1;
        // One more than the slack, so a gap exactly at the limit still qualifies. With 6000 in all
        // and two parts, the target is 3000 and a gap may lie from 2000 to 4000.
        qint64 bestDistance = slack + 1;
        for (int y = 0; y < height;) {
            if (edges.at(y) > calm) {
                ++y;
                continue;
            }
            int end = y;
            while (end < height && edges.at(end) <= calm)
                ++end;
            const int middle = (y + end) / 2;
            const qint64 distance = std::abs(ink.at(middle) - target);
            // The gap must be tall enough, nearer than the best so far and below the previous cut,
            // which keeps every band from being empty.
            if (end - y >= shortest && distance < bestDistance && (cuts.isEmpty() || middle > cuts.last())) {
                best = middle;
                bestDistance = distance;
            }
            y = end;
        }
        // Without a fitting gap the search ends, and the last band simply takes all the remaining
        // rows.
        if (best < 0)
            break;
        cuts.append(best);
    }
    return cuts;
}

// Turns light text on a dark ground into black on white, in place, and tells whether it did.
// Anything else is left untouched.
bool invertIfDark(QImage& gray)
{
    // A grid of roughly 120 by 80 samples is enough to judge the brightness; small pictures are
    // sampled at every pixel.
    const int stepX = std::max(1, gray.width() / 120);
    const int stepY = std::max(1, gray.height() / 80);
    QList<uchar> samples;
    for (int y = 0; y < gray.height(); y += stepY) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); x += stepX)
            samples.append(row[x]);
    }
    if (samples.isEmpty())
        return false;
    std::sort(samples.begin(), samples.end());
    // Needs a dark median and at least one bright sample. A dark picture without bright samples
    // has no light text to gain from this.
    if (samples.at(samples.size() / 2) > 99 || samples.last() <= 200)
        return false;
    for (int y = 0; y < gray.height(); ++y) {
        uchar* row = gray.scanLine(y);
        // Inverts and reduces to two levels at once: a ground of 30 becomes 255 and a letter of
        // 220 becomes 0.
        for (int x = 0; x < gray.width(); ++x)
            row[x] = row[x] < 161 ? 255 : 0;
    }
    return true;
}

namespace {

// A band of the prepared picture, rows top to bottom, and the engine that read it.
struct Band
{
    // The top row is included and the bottom row is not, so one band's bottom is the next one's
    // top.
    int top = 0;
    int bottom = 0;
    // Null until the band is read. It has to outlive the reading, because the results are fetched
    // through it afterwards.
    std::unique_ptr<tesseract::TessBaseAPI> engine;
};

struct Accented
{
    QString text;
    QRectF rect; // processed pixels
};

int letterCount(const QString& text)
{
    return int(std::count_if(text.begin(), text.end(), isLetter));
}

// Decomposing first splits a precomposed letter into base and mark, so "é" is found however it was
// encoded.
bool hasCombiningMark(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    return std::any_of(decomposed.begin(), decomposed.end(), [](QChar c) { return c.isMark(); });
}

bool accentedLanguage(const QString& language)
{
    return language == QLatin1String("deu") || language == QLatin1String("por") || language == QLatin1String("spa");
}

// Letters of the confident dictionary words per recognition language, and of all words.
struct Vote
{
    // Holds only the votes that passed the confidence and dictionary tests, so its sum may be well
    // below letters.
    QHash<QString, int> tally;
    int letters = 0;

    // The runner-up is tracked only to detect a tie. Tallies of 40 and 25 give the first language,
    // while 40 and 40 or a best of 19 give an empty string.
    QString winner() const
    {
        QString winner;
        int best = 0, second = 0;
        for (auto entry = tally.cbegin(); entry != tally.cend(); ++entry) {
            if (entry.value() > best) {
                second = best;
                best = entry.value();
                winner = entry.key();
            } else if (entry.value() > second) {
                second = entry.value();
            }
        }
        // The higher tally wins, on at least 20 letters.
        return best >= 20 && second < best ? winner : QString();
    }
};

void addVotes(tesseract::TessBaseAPI& engine, Vote& vote)
{
    std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return;
    do {
        char* raw = it->GetUTF8Text(tesseract::RIL_WORD);
        // In a do-while loop, continue still runs the Next in the condition, so the walk moves on
        // past this word.
        if (!raw)
            continue;
        const int letters = letterCount(takeText(raw));
        // Every word counts towards the total, even one that casts no vote, so doubtful words
        // lower the share that English explains.
        vote.letters += letters;
        const char* language = it->WordRecognitionLanguage();
        if (language && it->Confidence(tesseract::RIL_WORD) >= 85 && it->WordIsFromDictionary())
            vote.tally[QString::fromUtf8(language)] += letters;
    } while (it->Next(tesseract::RIL_WORD));
}

// The language vote over confident dictionary words; a German, Portuguese or
// Spanish win earns a second pass that restores accented spellings. Read with
// English first, German, Portuguese and Spanish words often come back as
// English ones without their accents: when English words explain less than
// nine tenths of the letters, the second pass reads with the three accented
// languages alone and holds its own vote. A reading replaces only a word that
// differs from it in its accents alone, which leaves English text as it was.
QList<Accented> diacriticPass(const std::vector<Band>& bands, const QImage& gray, int resolution,
    const std::atomic<bool>* cancel)
{
    Vote first;
    for (const Band& band : bands)
        addVotes(*band.engine, first);
    // A clear accented winner is read together with English. Otherwise, with 100 letters of which
    // 85 voted English, 850 is below 900 and the three accented languages are tried.
    QString languages;
    if (accentedLanguage(first.winner()))
        languages = first.winner() + QStringLiteral("+eng");
    else if (first.letters >= 20 && 10 * first.tally.value(QStringLiteral("eng")) < 9 * first.letters)
        languages = QStringLiteral("deu+por+spa");
    else
        return {};

    auto second_engine = startEngine(packs().directory(), languages);
    if (!second_engine)
        return {};
    second_engine->SetPageSegMode(bands.front().engine->GetPageSegMode());
    // This pass is optional: on failure the list stays empty and the words of the first pass
    // stand.
    if (!runEngine(*second_engine, gray, resolution, 3000, cancel))
        return {};
    QString winner = first.winner();
    if (!accentedLanguage(winner)) {
        Vote second;
        addVotes(*second_engine, second);
        winner = second.winner();
        if (!accentedLanguage(winner))
            return {};
    }
    // Declared after the engine so that it is destroyed before it; the iterator points into the
    // engine's results.
    std::unique_ptr<tesseract::ResultIterator> words(second_engine->GetIterator());
    QList<Accented> readings;
    if (!words)
        return readings;
    do {
        if (words->Confidence(tesseract::RIL_WORD) < 90)
            continue;
        const char* language = words->WordRecognitionLanguage();
        // Words credited to a language other than the winner or English are not trusted to supply
        // accents.
        if (!language || (QString::fromUtf8(language) != winner && QLatin1String(language) != QLatin1String("eng")))
            continue;
        char* raw = words->GetUTF8Text(tesseract::RIL_WORD);
        if (!raw)
            continue;
        const QString text = takeText(raw);
        bool found = false;
        // This pass read the whole prepared picture, so its boxes need no band offset.
        const QRectF rect = boxOf(*words, tesseract::RIL_WORD, &found);
        if (found && hasCombiningMark(text))
            readings.append({ text, rect });
    } while (words->Next(tesseract::RIL_WORD));
    return readings;
}

// Returns the first reading that covers at least three quarters of the word's box, equals it after
// folding and carries more marks. "Uber" grows by 0 when decomposed and "Über" by 1, so the
// accented form wins. Without a match the word comes back unchanged.
QString restoreAccents(const QString& word, const QRectF& box, const QList<Accented>& readings)
{
    const double area = box.width() * box.height();
    const QString folded = foldText(word);
    const int wordGrowth = int(word.normalized(QString::NormalizationForm_D).size() - word.size());
    for (const Accented& reading : readings) {
        const QRectF common = reading.rect.intersected(box);
        if (area <= 0 || common.width() * common.height() < 0.75 * area || foldText(reading.text) != folded)
            continue;
        const int growth = int(reading.text.normalized(QString::NormalizationForm_D).size() - reading.text.size());
        if (growth > wordGrowth)
            return reading.text;
    }
    return word;
}

// Both lists are filled by finishLine across all bands; the headings are candidates for
// rereadHeadings and not yet part of the result.
struct Walk
{
    QList<ImageBlock> blocks;
    QList<ImageBlock> headings;
};

// Collects one band of the main pass word by word into lines and lines into
// blocks. Its boxes are in the band's rows, which start `top` rows down the
// prepared picture.
void collectWords(tesseract::ResultIterator* it, int top, const QImage& picture, double sx, double sy,
    const QList<Accented>& accented, bool quick, Walk& walk)
{
    LineState line;
    if (!it)
        return;
    do {
        // A word that starts a line closes the line gathered before it; at the very first word
        // that line is still empty.
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            finishLine(line, walk.headings, walk.blocks, picture, quick);
        if (walk.blocks.size() > blockLimit)
            break;
        char* raw = it->GetUTF8Text(tesseract::RIL_WORD);
        QString word = raw ? takeText(raw).trimmed() : QString();
        bool found = false;
        // The shift by the band's top comes before scaling, because it is counted in rows of the
        // prepared picture. The accented readings use those same pixels.
        const QRectF processed = boxOf(*it, tesseract::RIL_WORD, &found).translated(0, top);
        if (word.isEmpty() || !found || processed.height() < 4)
            continue;
        word = restoreAccents(word, processed, accented);
        QRectF rect(processed.x() * sx, processed.y() * sy, processed.width() * sx, processed.height() * sy);
        if (word.normalized(QString::NormalizationForm_D).size() > word.size())
            line.accentRect = line.accentRect.isNull() ? rect : line.accentRect.united(rect);

        QRectF letters, lastSymbol;
        QString lastText;
        // A copy walks the symbols, so the outer iterator stays on its word.
        tesseract::ResultIterator symbols(*it);
        do {
            bool symbolFound = false;
            const QRectF box = boxOf(symbols, tesseract::RIL_SYMBOL, &symbolFound).translated(0, top);
            char* symbolRaw = symbols.GetUTF8Text(tesseract::RIL_SYMBOL);
            const QString symbolText = symbolRaw ? takeText(symbolRaw) : QString();
            if (!symbolFound)
                continue;
            const QRectF mapped(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy);
            lastSymbol = mapped;
            lastText = symbolText;
            if (hasLetterOrDigit(symbolText)) {
                line.symbolRects.append(mapped);
                // Covers letters and digits only, while lastSymbol may be punctuation. The
                // distance between the two is what the stop test below measures.
                letters = letters.isNull() ? mapped : letters.united(mapped);
            }
        } while (!symbols.IsAtFinalElement(tesseract::RIL_WORD, tesseract::RIL_SYMBOL)
            && symbols.Next(tesseract::RIL_SYMBOL));

        // A lone small stop far right of a Latin word is noise, not punctuation.
        const bool stop = lastText == QLatin1String(".") || lastText == QLatin1String(",");
        // With letters 20 high, the stop must be under 10 high and begin more than 15 past the
        // last letter. A doubled stop is kept, so an ellipsis survives.
        if (onlyLatinLetters(word) && !letters.isEmpty() && stop && word.endsWith(lastText)
            && !word.endsWith(lastText + lastText) && lastSymbol.height() < 0.5 * letters.height()
            && lastSymbol.left() > letters.right() + 0.75 * letters.height()) {
            word.chop(1);
            rect.setRight(letters.right());
        }
        // Words, boxes and confidences are appended together and share an index, whereas
        // symbolRects holds one entry per letter or digit.
        line.words.append(word);
        line.wordRects.append(rect);
        line.confidences.append(std::clamp(it->Confidence(tesseract::RIL_WORD), 0.0f, 100.0f));
    } while (it->Next(tesseract::RIL_WORD));
    // No further line start follows the last line, so it is closed here.
    finishLine(line, walk.headings, walk.blocks, picture, quick);
}

double area(const QRectF& r)
{
    return r.width() * r.height();
}

// Reads small uncertain lines again at three times their size, at most 16 of them to bound the
// time. Returns false only when cancelled.
bool rereadDoubtfulLines(QList<ImageBlock>& blocks, const QImage& picture, const QString& language,
    const std::atomic<bool>* cancel)
{
    int attempts = 0;
    for (ImageBlock& block : blocks) {
        if (attempts >= 16)
            break;
        if (!block.uncertain || block.text.size() < 5 || block.text.size() > 200 || block.rect.height() > 40)
            continue;
        if (cancelled(cancel))
            return false;
        ++attempts;
        // Four pixels of margin keep the outer strokes, and clipping keeps the crop inside the
        // picture.
        const QRect crop = block.rect.adjusted(-4, -4, 4, 4).toAlignedRect().intersected(picture.rect());
        if (crop.isEmpty())
            continue;
        const QImage enlarged = picture.copy(crop).scaled(crop.width() * 3, crop.height() * 3, Qt::KeepAspectRatio,
            Qt::SmoothTransformation);
        const ImageRecognition reread = recognize(enlarged, language, cancel, true);
        // A crop of one line should give exactly one certain block. Anything else, a failed
        // reading included, leaves the old text in place.
        if (reread.blocks.size() != 1 || reread.blocks.first().uncertain)
            continue;
        const QRectF r = reread.blocks.first().rect;
        block.text = reread.blocks.first().text;
        block.uncertain = false;
        // Undoes the enlargement and then adds the crop's corner: x of 30 in a crop starting at 96
        // becomes 30 / 3 + 96 = 106.
        block.rect = QRectF(r.x() / 3 + crop.x(), r.y() / 3 + crop.y(), r.width() / 3, r.height() / 3);
    }
    return true;
}

bool allCapitals(const QString& text)
{
    // The second test demands at least one letter that has a case, so "1234" does not pass.
    return text == text.toUpper() && text != text.toLower();
}

bool rereadHeadings(QList<ImageBlock>& blocks, const QList<ImageBlock>& candidates, const QImage& picture,
    const QString& language, const std::atomic<bool>* cancel)
{
    if (picture.width() < 500)
        return true;
    QImage view = picture;
    if (std::max(view.width(), view.height()) > 2600)
        view = picture.scaled(2600, 2600, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Factors from the view back to the picture: a picture 5200 wide gives a view of 2600 and a
    // factor of 2. Candidates are divided by them and results multiplied.
    const double fx = double(picture.width()) / view.width();
    const double fy = double(picture.height()) / view.height();
    int attempts = 0;
    for (const ImageBlock& candidate : candidates) {
        if (cancelled(cancel))
            return false;
        if (attempts >= 2)
            break;
        const QRectF r(candidate.rect.x() / fx, candidate.rect.y() / fy, candidate.rect.width() / fx,
            candidate.rect.height() / fy);
        // Sizes are judged in the view. In one 2000 high a heading needs at least 40 rows, and
        // never fewer than 28.
        if (letterCount(candidate.text) < 4 || r.height() < std::max(view.height() / 50.0, 28.0)
            || r.width() < 0.2 * view.width() || !allCapitals(candidate.text))
            continue;
        // A certain block over three quarters of the candidate means that the heading has already
        // been read. Uncertain blocks do not count.
        const bool covered = std::any_of(blocks.begin(), blocks.end(), [&](const ImageBlock& block) {
            return !block.uncertain && area(block.rect.intersected(candidate.rect)) >= 0.75 * area(candidate.rect);
        });
        if (covered)
            continue;
        ++attempts;
        const int m = std::max(8, int(0.15 * r.height()));
        const int left = std::max(0, int(r.x()) - m), top = std::max(0, int(r.y()) - m);
        // Right and bottom are the last pixels included, as QRect expects when built from two
        // corners.
        const int right = std::min(view.width(), m + int(r.x() + r.width())) - 1;
        const int bottom = std::min(view.height(), m + int(r.y() + r.height())) - 1;
        if (right < left || bottom < top)
            continue;
        const QImage crop = view.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
        // The boxes found are shifted by left and top without scaling, so the normalised band has
        // to keep the crop's pixel grid.
        const ImageRecognition reread = recognize(normalizeTextBand(crop, int(r.y()) - top), language, cancel, true);
        for (const ImageBlock& found : reread.blocks) {
            ImageBlock mapped = found;
            mapped.rect = QRectF(fx * (found.rect.x() + left), fy * (found.rect.y() + top), found.rect.width() * fx,
                found.rect.height() * fy)
                              .intersected(QRectF(picture.rect()));
            if (mapped.rect.width() <= 0 || mapped.rect.height() <= 0)
                continue;
            // The new reading displaces blocks that it overlaps by more than two fifths of the
            // smaller one, so the same text does not appear twice.
            blocks.removeIf([&](const ImageBlock& block) {
                return area(block.rect.intersected(mapped.rect)) > 0.4 * std::min(area(block.rect), area(mapped.rect));
            });
            blocks.append(mapped);
        }
    }
    return true;
}

// The bar for letting a band into the result. Besides the confidences, letters and digits must
// make up 85 percent of the length: 17 of 20 characters pass, 16 do not.
bool acceptable(const BandReading& r)
{
    return r.words.size() >= 2 && r.alphanumerics >= 8 && r.length >= 1 && r.confidence >= 85
        && r.lowestConfidence >= 70 && 0.85 * r.length <= r.alphanumerics;
}

bool mostlyLatin(const BandReading& r)
{
    return r.latinLetters >= 8 && 0.75 * r.alphanumerics <= r.latinLetters;
}

// Coloured lettering read band by band replaces doubtful page readings there.
bool readBands(QList<ImageBlock>& blocks, const QImage& picture, const QString& language,
    const QString& languages, const std::atomic<bool>* cancel)
{
    const QList<TextBand> bands = sceneTextBands(picture, cancel);
    if (cancelled(cancel))
        return false;
    for (const TextBand& band : bands) {
        if (cancelled(cancel))
            return false;
        BandReading reading = readTextBand(band.image, packs().directory(), languages, cancel);
        // Automatic detection also loads Japanese. A reading that is mostly Latin but has a weak
        // word is tried again without it, and the new one is kept only if it is acceptable and
        // more confident.
        if (language == QLatin1String("auto") && mostlyLatin(reading) && reading.lowestConfidence < 85) {
            if (cancelled(cancel))
                return false;
            const BandReading latin = readTextBand(band.image, packs().directory(),
                QStringLiteral("eng+deu+por+spa"), cancel);
            if (acceptable(latin)
                && (latin.confidence > reading.confidence || latin.lowestConfidence > reading.lowestConfidence + 5))
                reading = latin;
        }
        // Letters of another script inside a mostly Latin reading mark it as a misreading, so it
        // is dropped.
        if (!acceptable(reading) || (mostlyLatin(reading) && reading.otherLetters >= 1))
            continue;
        const QRectF rect = band.toImage.mapRect(reading.rect).intersected(QRectF(picture.rect()));
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        const QString text = QStringList(reading.words).join(QLatin1Char(' '));
        QList<qsizetype> marked;
        bool discard = false;
        for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
            const ImageBlock& block = blocks.at(i);
            const double tallest = std::max(block.rect.height(), rect.height());
            const double smaller = std::min(area(block.rect), area(rect));
            // Only blocks on the same line matter: the centres lie within 55 percent of the taller
            // height, and the overlap is at least half of the smaller area.
            if (std::abs(block.rect.center().y() - rect.center().y()) > 0.55 * tallest || smaller == 0
                || area(block.rect.intersected(rect)) < 0.5 * smaller)
                continue;
            // A certain block outranks a clearly shorter or weaker reading: 20 characters against
            // 24 lose, since 20 * 1.15 is 23.
            if (!block.uncertain
                && (text.size() * 1.15 < block.text.simplified().size() || reading.lowestConfidence < 80)) {
                discard = true;
                break;
            }
            // Removal waits until all blocks are checked, because a later one may still reject the
            // band and then nothing may be lost.
            marked.append(i);
        }
        if (discard)
            continue;
        for (qsizetype i : std::as_const(marked))
            blocks.removeAt(i); // descending order, so the indices stay valid
        blocks.append({ text, rect, reading.lowestConfidence < 85, {}, false });
    }
    return true;
}

} // namespace

} // namespace Ocr

// On failure the result carries a code and no blocks; on success the code is empty.
ImageRecognition Ocr::recognize(const QImage& image, const QString& language, const std::atomic<bool>* cancel,
    bool quick)
{
    if (cancelled(cancel))
        return failure(QStringLiteral("canceled"));
    if (image.isNull() || image.width() > sideLimit || image.height() > sideLimit
        || qint64(image.width()) * image.height() > areaLimit)
        return failure(QStringLiteral("imageLimit"));

    const QList<QString> models = modelList(language);
    if (models.isEmpty())
        return failure(QStringLiteral("ocrUnavailable"));
    // Preparing may take a while and can be cancelled, so the two reasons for failing are told
    // apart here.
    if (!packs().prepare(models, cancel))
        return failure(cancelled(cancel) ? QStringLiteral("canceled") : QStringLiteral("ocrUnavailable"));
    const QString directory = packs().directory();
    for (const QString& model : models) {
        if (!QFile::exists(directory + QLatin1Char('/') + model + QStringLiteral(".traineddata")))
            return failure(QStringLiteral("ocrUnavailable"));
    }
    const QString languages = QStringList(models).join(QLatin1Char('+'));
    const Mode mode = modeFor(image.size(), quick);
    QImage gray = prepareImage(image, mode);
    if (mode == Mode::Sparse)
        invertIfDark(gray);
    const int resolution = mode == Mode::Sparse ? 300 : 150;

    // A page is read in bands side by side, each by an engine of its own, cut
    // where no line of text runs. Each engine holds its models in memory: a
    // language (with English beside it) takes 15-30 MB, so it gets a second
    // band, which already halves the wait on two cores; the five models of
    // automatic detection take about 85 MB, so they read in one.
    const int parts = models.size() <= 2 ? std::min(2, QThread::idealThreadCount()) : 1;
    const QList<int> cuts = mode == Mode::Quick ? QList<int>() : readingCuts(gray, parts);
    // Sized once before any thread starts. The threads hold references to the elements, so the
    // vector must not grow afterwards.
    std::vector<Band> bands(size_t(cuts.size()) + 1);
    for (size_t i = 0; i < bands.size(); ++i) {
        // One cut at 500 in a picture 1280 high gives the bands 0 to 500 and 500 to 1280; no cut
        // gives one band with every row.
        bands[i].top = i == 0 ? 0 : cuts.at(qsizetype(i) - 1);
        bands[i].bottom = i + 1 < bands.size() ? cuts.at(qsizetype(i)) : gray.height();
    }
    const auto readBand = [&](Band& band) {
        band.engine = startEngine(directory, languages);
        if (!band.engine || cancelled(cancel))
            return false;
        band.engine->SetPageSegMode(mode == Mode::Quick ? tesseract::PSM_SINGLE_LINE
                : mode == Mode::Sparse                  ? tesseract::PSM_SPARSE_TEXT
                                                        : tesseract::PSM_AUTO);
        // Wraps the band's rows without copying them. The gray picture must stay alive and
        // unchanged while any band is being read.
        const QImage rows(gray.constScanLine(band.top), gray.width(), band.bottom - band.top,
            gray.bytesPerLine(), QImage::Format_Grayscale8);
        return runEngine(*band.engine, rows, resolution, mode == Mode::Quick ? 2000 : 8000, cancel);
    };
    std::vector<std::future<bool>> others;
    for (size_t i = 1; i < bands.size(); ++i) {
        // Without a thread to spare, the band is read here after the first.
        try {
            others.push_back(std::async(std::launch::async, readBand, std::ref(bands[i])));
        } catch (const std::system_error&) {
            others.push_back(std::async(std::launch::deferred, readBand, std::ref(bands[i])));
        }
    }
    bool read = readBand(bands.front());
    for (std::future<bool>& other : others)
        read = other.get() && read;
    if (!read)
        return failure(cancelled(cancel) ? QStringLiteral("canceled") : QStringLiteral("ocrUnavailable"));

    const QList<Accented> accented = language == QLatin1String("auto")
        ? diacriticPass(bands, gray, resolution, cancel)
        : QList<Accented>();
    // Factors from the prepared picture back to the original: 4000 wide read at 1280 gives 3.125.
    // Enlarged sparse pictures give values below 1.
    const double sx = double(image.width()) / gray.width();
    const double sy = double(image.height()) / gray.height();
    Walk walk;
    // Bands are walked from top to bottom, so the blocks are gathered in page order.
    for (Band& band : bands) {
        std::unique_ptr<tesseract::ResultIterator> it(band.engine->GetIterator());
        collectWords(it.get(), band.top, image, sx, sy, accented, mode == Mode::Quick, walk);
        // The iterator goes before its engine, whose results it points into. Releasing each engine
        // here frees its models before the rereads load their own.
        it.reset();
        band.engine.reset();
    }

    // Runs before the headings and bands, since both treat certain and uncertain blocks
    // differently and should see the improved readings.
    if (mode == Mode::Sparse && !rereadDoubtfulLines(walk.blocks, image, language, cancel))
        return failure(QStringLiteral("canceled"));
    if (mode != Mode::Quick) {
        if (!rereadHeadings(walk.blocks, walk.headings, image, language, cancel))
            return failure(QStringLiteral("canceled"));
        if (!readBands(walk.blocks, image, language, languages, cancel))
            return failure(QStringLiteral("canceled"));
    }
    // Also catches a cancellation during the accent pass, which merely returned an empty list.
    if (cancelled(cancel))
        return failure(QStringLiteral("canceled"));
    finishBlocks(walk.blocks, image, mode == Mode::Sparse);
    if (walk.blocks.isEmpty())
        return failure(QStringLiteral("ocrEmpty"));
    return ImageRecognition { QString(), walk.blocks, 0 };
}
