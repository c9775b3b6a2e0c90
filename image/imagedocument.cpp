/*
 * Takes one picture at a time from recognition through translation to a painted result and holds
 * the state the properties expose. A picture enters with begin() and its blocks with recognized();
 * translate() sends them to the provider, and onImageComplete() passes the reply to a background
 * render that ends in "complete". restoreHistory() reaches that end directly from a stored record.
 * Work in flight is tied to m_generation: invalidate() and restoreHistory() raise it, and results
 * carrying an older number are dropped. While busy() holds, language choices and new requests are
 * refused.
 */
#include "image/imagedocument.h"

#include "session/session.h"
#include "core/historystore.h"
#include "core/languages.h"
#include "core/localization.h"
#include "core/text.h"
#include "image/imagehistory.h"
#include "image/renderer.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QtConcurrent>

namespace {

// The same values stand in image/imagehistory.cpp. Raising one here alone would let a translation
// be shown that the history cannot store or reopen.
constexpr int textLimit = 5000;
constexpr int blockLimit = 256;
constexpr qint64 recordLimit = 33554432;

} // namespace

ImageDocument::ImageDocument(Session* session, const QUrl& endpoint, const QByteArray& token)
    : QObject(session)
    , m_session(session)
    , m_provider(this, endpoint, token)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    connect(session, &Session::preferencesChanged, this, &ImageDocument::changed);
    // The options go into the request, so a change outdates a translation that is running or
    // shown. The recognised blocks stay.
    connect(session, &Session::translationOptionsChanged, this, [this] {
        if (m_sourceImage.isNull())
            return;
        invalidate();
        emit changed();
        emit blocksChanged();
    });
    connect(session, &Session::imageHistoryRequested, this, &ImageDocument::restoreHistory);
    connect(&m_provider, &Provider::sourceVariety, this, &ImageDocument::onSourceVariety);
    connect(&m_provider, &Provider::routing, this, &ImageDocument::onRouting);
    connect(&m_provider, &Provider::failed, this, &ImageDocument::onFailed);
    connect(&m_provider, &Provider::imageComplete, this, &ImageDocument::onImageComplete);
}

ImageDocument::~ImageDocument()
{
    // Late background results must find nothing to apply.
    ++m_generation;
}

bool ImageDocument::active() const
{
    return !m_sourceImage.isNull();
}

QString ImageDocument::state() const
{
    return m_state;
}

QString ImageDocument::error() const
{
    return m_error;
}

QString ImageDocument::errorLanguage() const
{
    // invalidate() leaves m_errorLanguage as it was, so the value counts only while the error it
    // belongs to is set.
    return m_error == QLatin1String("unsupportedLanguage") ? m_errorLanguage : QString();
}

// A running save is not part of this. It has its own flag, so the document can be edited or closed
// while a file is written.
bool ImageDocument::busy() const
{
    return m_state == QLatin1String("recognizing") || m_state == QLatin1String("loading")
        || m_state == QLatin1String("rendering") || m_state == QLatin1String("restoring");
}

bool ImageDocument::ready() const
{
    return m_state == QLatin1String("complete");
}

bool ImageDocument::saving() const
{
    return m_saving;
}

bool ImageDocument::smallText() const
{
    return m_smallText;
}

// Blocks and translations pair by index. invalidate() empties the translations but keeps the
// blocks, so an entry without a partner gets an empty string instead of an access past the end.
QVariantList ImageDocument::blocks() const
{
    QVariantList list;
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        list.append(QVariantMap {
            { QStringLiteral("index"), int(i) },
            { QStringLiteral("text"), m_blocks.at(i).text },
            { QStringLiteral("uncertain"), m_blocks.at(i).uncertain },
            { QStringLiteral("translation"), i < m_translations.size() ? m_translations.at(i) : QString() },
        });
    }
    return list;
}

int ImageDocument::characterCount() const
{
    return Core::count(sourceText());
}

int ImageDocument::imageWidth() const
{
    return m_sourceImage.width();
}

int ImageDocument::imageHeight() const
{
    return m_sourceImage.height();
}

// Goes up whenever the rendered picture is cleared or replaced, so a reader can tell two results
// apart without comparing images.
int ImageDocument::version() const
{
    return m_version;
}

QString ImageDocument::sourceLanguage() const
{
    return m_direction.source;
}

QString ImageDocument::detected() const
{
    return m_direction.detected;
}

// Prefers the variety the provider reported, as long as it belongs to the language now detected:
// "name" if its locale is the interface locale, else "english_name". Before a detection both sides
// of the comparison are empty, and so is the result.
QString ImageDocument::detectedName() const
{
    const QString language = m_variety.value(QStringLiteral("language")).toString();
    if (language == m_direction.detected) {
        const bool own = m_variety.value(QStringLiteral("locale")).toString() == m_session->interfaceLocale();
        return m_variety.value(own ? QStringLiteral("name") : QStringLiteral("english_name")).toString();
    }
    return m_session->name(m_direction.detected);
}

QString ImageDocument::target() const
{
    return m_direction.target;
}

bool ImageDocument::pinned() const
{
    return m_direction.pinned;
}

QVariantList ImageDocument::languages() const
{
    return m_session->languages();
}

QVariantMap ImageDocument::preferences() const
{
    return m_session->preferences();
}

QString ImageDocument::name(const QString& code) const
{
    return m_session->name(code);
}

void ImageDocument::favorite(const QString& code)
{
    m_session->favorite(code);
}

// Blocks are joined with the character that also separates lines inside a block, so block borders
// cannot be recovered from this text. The request therefore needs the blocks as a list too.
QString ImageDocument::sourceText() const
{
    QStringList texts;
    for (const ImageBlock& block : m_blocks)
        texts.append(block.text);
    return texts.join(QLatin1Char('\n'));
}

QImage ImageDocument::original() const
{
    return m_sourceImage;
}

QImage ImageDocument::translated() const
{
    return m_renderedImage;
}

void ImageDocument::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

// Forgets running work and any translation. Without a picture there is
// nothing to review, so the document stays empty.
void ImageDocument::invalidate()
{
    m_variety.clear();
    // Raised before the cancel, so anything the provider still reports during or after it carries
    // an old revision and is ignored.
    ++m_generation;
    m_provider.cancel();
    m_renderedImage = QImage();
    m_translations.clear();
    m_error.clear();
    m_smallText = false;
    m_direction.detected.clear();
    m_state = m_sourceImage.isNull() ? QStringLiteral("empty") : QStringLiteral("review");
    ++m_version;
}

// With a picture open, invalidate() leaves the state at "review"; the last line corrects that to
// "empty".
void ImageDocument::clearPicture()
{
    invalidate();
    m_sourceImage = QImage();
    m_blocks.clear();
    m_state = QStringLiteral("empty");
}

// Copies the session's languages, so later choices in the document do not alter the session. A
// missing preference keeps the previous home or other language.
void ImageDocument::takeSessionDirection()
{
    const QVariantMap preferences = m_session->preferences();
    m_direction.source = m_session->sourceLanguage();
    m_direction.target = m_session->target();
    m_direction.pinned = m_session->pinned();
    m_direction.home = preferences.value(QStringLiteral("home"), m_direction.home).toString();
    m_direction.other = preferences.value(QStringLiteral("other"), m_direction.other).toString();
}

void ImageDocument::begin(const QImage& image, bool keepDirection)
{
    invalidate();
    m_sourceImage = image;
    // With a ratio of 1 a painter's coordinates on this image are its pixels, whatever screen
    // scale the picture came with.
    m_sourceImage.setDevicePixelRatio(1);
    m_blocks.clear();
    m_angle = 0;
    if (!keepDirection)
        takeSessionDirection();
    m_state = QStringLiteral("recognizing");
    // Sent after all fields are set, so a listener that reads the properties sees the new picture
    // and not a mix with the old one.
    emit changed();
    emit blocksChanged();
    emit opened();
}

// A result that arrives after the picture was closed or a history entry restored is dropped,
// because the state is then no longer "recognizing". An empty error string means success and leads
// to "review".
void ImageDocument::recognized(const ImageRecognition& recognition)
{
    if (m_sourceImage.isNull() || m_state != QLatin1String("recognizing"))
        return;
    m_blocks = recognition.blocks;
    m_angle = recognition.angle;
    m_error = recognition.error;
    m_state = m_error.isEmpty() ? QStringLiteral("review") : QStringLiteral("error");
    emit changed();
    emit blocksChanged();
}

void ImageDocument::chooseSource(const QString& code)
{
    if (busy() || (code != QLatin1String("auto") && !Core::validSourceLanguage(code)))
        return;
    invalidate();
    m_direction.source = code;
    emit changed();
}

// Picking a target also pins it, and the pin goes along in the request until followPair() takes it
// off.
void ImageDocument::chooseTarget(const QString& code)
{
    if (busy() || !Core::validLanguage(code))
        return;
    invalidate();
    m_direction.target = code;
    m_direction.pinned = true;
    emit changed();
}

// Rereads the pair from the preferences, which may have changed since the picture was opened. The
// target keeps its old value until onRouting() delivers the one chosen for the next request.
void ImageDocument::followPair()
{
    if (busy())
        return;
    invalidate();
    const QVariantMap preferences = m_session->preferences();
    m_direction.pinned = false;
    m_direction.home = preferences.value(QStringLiteral("home"), m_direction.home).toString();
    m_direction.other = preferences.value(QStringLiteral("other"), m_direction.other).toString();
    emit changed();
}

// Allowed while a translation is loading or rendering too: invalidate() drops that work, as its
// result would belong to the old text. Text that is equal after normalising returns early, so an
// unchanged field does not cost a finished translation.
void ImageDocument::editBlock(int index, const QString& text)
{
    if (index < 0 || index >= m_blocks.size() || m_state == QLatin1String("recognizing"))
        return;
    const QString normalized = Core::normalize(text);
    if (normalized == m_blocks.at(index).text)
        return;
    invalidate();
    m_blocks[index].text = normalized;
    m_blocks[index].uncertain = false;
    emit changed();
}

// The limit and rate checks come before invalidate(), so they set an error but leave a finished
// translation and its state in place.
void ImageDocument::translate()
{
    if (m_sourceImage.isNull() || busy() || m_blocks.isEmpty())
        return;
    const QString text = sourceText();
    if (Core::count(text) > textLimit || m_blocks.size() > blockLimit || text.trimmed().isEmpty()) {
        m_error = QStringLiteral("imageTextLimit");
        emit changed();
        return;
    }
    if (m_clock() < m_rateDeadline) {
        m_error = QStringLiteral("rate");
        emit changed();
        return;
    }
    invalidate();
    m_state = QStringLiteral("loading");
    emit changed();

    QList<QString> texts;
    for (const ImageBlock& block : std::as_const(m_blocks))
        texts.append(block.text);
    // A refusal here ends in "error" with the old translation already gone; no request is sent or
    // counted.
    const TranslationTools::TextOptions options = m_session->translationOptions(text);
    if (!options.error.isEmpty()) {
        m_state = QStringLiteral("error");
        m_error = options.error;
        emit changed();
        return;
    }
    Request request;
    // Must be read after invalidate() has raised it. The handlers compare the revision they
    // receive with m_generation, and an earlier value would make them drop the reply.
    request.id = m_generation;
    request.text = text;
    request.sourceLanguage = m_direction.source;
    request.targetLanguage = m_direction.target;
    request.homeLanguage = m_direction.home;
    request.otherLanguage = m_direction.other;
    request.pinned = m_direction.pinned;
    request.imageBlocks = texts;
    request.formality = m_session->formality();
    request.insight = QJsonObject();
    request.options = options.options;
    request.interfaceLanguage = m_session->interfaceLocale();
    ++m_requestsStarted;
    m_provider.start(request, m_session->preferences().value(QStringLiteral("mock"), false).toBool());
}

int ImageDocument::requestsStarted() const
{
    return m_requestsStarted;
}

// During recognition there is nothing to review yet, so cancelling closes the picture. Otherwise
// the picture and its blocks stay, and the translation or the running work goes.
void ImageDocument::cancel()
{
    if (m_state == QLatin1String("recognizing")) {
        clearPicture();
        emit changed();
        emit blocksChanged();
        emit closed();
        return;
    }
    invalidate();
    emit changed();
    emit blocksChanged();
}

void ImageDocument::close()
{
    clearPicture();
    emit changed();
    emit blocksChanged();
    emit closed();
}

bool ImageDocument::openAsText()
{
    if (m_sourceImage.isNull() || busy() || m_blocks.isEmpty())
        return false;
    const QString text = sourceText();
    if (Core::count(text) > textLimit) {
        m_error = QStringLiteral("imageTextLimit");
        emit changed();
        return false;
    }
    // Outside "complete" the output stays empty: the translations are then missing, or their
    // render failed.
    const QString output = m_state == QLatin1String("complete") ? QStringList(m_translations).join(QLatin1Char('\n')) : QString();
    if (!m_session->importImageText(text, output, m_direction))
        return false;
    emit textOpened();
    return true;
}

void ImageDocument::onSourceVariety(quint64 revision, const QVariantMap& variety)
{
    if (revision != m_generation)
        return;
    m_variety = variety;
    emit changed();
}

// The target the provider settled on replaces the requested one, so the properties, the history
// entry and a following request use it.
void ImageDocument::onRouting(quint64 revision, const QString& detected, const QString& target)
{
    if (revision != m_generation)
        return;
    m_direction.detected = detected;
    m_direction.target = target;
    emit changed();
}

void ImageDocument::onFailed(quint64 revision, const QString& code, int retryAfter, const QString& detectedLanguage)
{
    if (revision != m_generation)
        return;
    m_state = QStringLiteral("error");
    m_error = code;
    m_errorLanguage = detectedLanguage;
    // retryAfter counts seconds: at a clock of 1000000 ms, 30 seconds give a deadline of 1030000,
    // and translate() refuses at 1029999 but not at 1030000. Widening before the multiplication
    // avoids an int overflow above 2147483 seconds. invalidate() keeps the deadline, so opening
    // another picture does not shorten the wait.
    if (code.startsWith(QLatin1String("rate")))
        m_rateDeadline = m_clock() + qint64(retryAfter) * 1000;
    emit changed();
}

// Translations pair with blocks by index from here on, so a reply of another length is not taken.
void ImageDocument::onImageComplete(quint64 revision, const QList<QString>& translations, const QString& detected)
{
    if (revision != m_generation || translations.size() != m_blocks.size())
        return;
    m_direction.detected = detected;
    m_state = QStringLiteral("rendering");
    emit changed();
    startRender(revision, translations);
}

// Paints on a worker thread. The worker gets its own copies of the picture, blocks, translations
// and angle, cheap through Qt's implicit sharing, so it touches nothing that may change here
// meanwhile. The result is applied in the finished handler, back in this object's thread.
void ImageDocument::startRender(quint64 revision, const QList<QString>& translations)
{
    auto* watcher = new QFutureWatcher<ImageRender>(this);
    // Connected before setFuture(), so a quick render cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<ImageRender>::finished, this, [this, watcher, revision, translations] {
        watcher->deleteLater();
        if (revision != m_generation)
            return;
        const ImageRender render = watcher->result();
        m_renderedImage = render.image;
        m_smallText = render.smallText;
        // Set along with the image and not when the reply arrives, so blocks() shows no
        // translation while the picture is still being painted.
        m_translations = translations;
        const bool painted = !m_renderedImage.isNull();
        m_state = painted ? QStringLiteral("complete") : QStringLiteral("error");
        m_error = painted ? QString() : QStringLiteral("imageFormat");
        ++m_version;
        if (painted)
            saveToHistory();
        emit changed();
        emit blocksChanged();
    });
    watcher->setFuture(QtConcurrent::run([picture = m_sourceImage, blocks = m_blocks, translations, angle = m_angle] {
        return renderImageTranslation(picture, blocks, translations, angle);
    }));
}

// A missing history preference counts as off. The encoder is handed over as a function with its
// own copy, so later edits to the document do not reach the record, whenever it runs.
void ImageDocument::saveToHistory()
{
    if (!m_session->preferences().value(QStringLiteral("history"), false).toBool())
        return;
    ImageHistory copy;
    copy.sourceImage = m_sourceImage;
    copy.renderedImage = m_renderedImage;
    copy.blocks = m_blocks;
    copy.translations = m_translations;
    copy.direction = m_direction;
    copy.angle = m_angle;
    copy.smallText = m_smallText;
    const QVariantMap entry {
        { QStringLiteral("source"), sourceText() },
        { QStringLiteral("output"), QStringList(m_translations).join(QLatin1Char('\n')) },
        { QStringLiteral("sourceLanguage"), m_direction.source },
        { QStringLiteral("detected"), m_direction.detected },
        { QStringLiteral("target"), m_direction.target },
    };
    m_session->recordImageHistory(entry, [copy] { return encodeImageHistory(copy); });
}

// Raises the generation itself instead of calling invalidate(), which would clear the shown
// translation: if the record cannot be read, the previous result is still there.
void ImageDocument::restoreHistory(const QString& id)
{
    const QString before = m_state;
    const quint64 generation = ++m_generation;
    m_provider.cancel();
    m_state = QStringLiteral("restoring");
    emit changed();

    const QString path = HistoryStore::imagePath(id);
    auto* watcher = new QFutureWatcher<std::optional<ImageHistory>>(this);
    connect(watcher, &QFutureWatcher<std::optional<ImageHistory>>::finished, this, [this, watcher, generation, before] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const std::optional<ImageHistory> history = watcher->result();
        if (!history) {
            // A busy state's work was dropped by this restore: fall back to what is shown.
            const bool idle = before == QLatin1String("empty") || before == QLatin1String("review")
                || before == QLatin1String("complete") || before == QLatin1String("error");
            // After "complete" the old result returns. After "loading" its translation was already
            // cleared, so the picture goes back to "review".
            m_state = idle ? before : (m_sourceImage.isNull() ? QStringLiteral("empty") : QStringLiteral("review"));
            emit changed();
            emit m_session->toast(QStringLiteral("historyImageRead"));
            return;
        }
        // The record brings its own detected language, which a variety from an earlier reply must
        // not name.
        m_variety.clear();
        m_sourceImage = history->sourceImage;
        m_renderedImage = history->renderedImage;
        m_blocks = history->blocks;
        m_translations = history->translations;
        m_direction = history->direction;
        m_angle = history->angle;
        m_smallText = history->smallText;
        m_state = QStringLiteral("complete");
        m_error.clear();
        ++m_version;
        emit changed();
        emit blocksChanged();
        emit opened();
    });
    watcher->setFuture(QtConcurrent::run([path] {
        return decodeImageHistory(HistoryStore::read(path, recordLimit));
    }));
}

// Takes a local path or a file: address; an empty one opens a dialog, and cancelling that returns
// before m_saving is set.
void ImageDocument::download(const QString& requested)
{
    if (m_state != QLatin1String("complete") || m_saving)
        return;
    QString path = requested;
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(nullptr,
            Localization::text(m_session->interfaceLocale(), QStringLiteral("Save translated image"),
                QStringLiteral("Übersetztes Bild speichern")),
            QStringLiteral("translation.png"), QStringLiteral("PNG (*.png)"));
        if (path.isEmpty())
            return;
    }
    // The ending is added, not exchanged: "scan" becomes "scan.png", "scan.PNG" stays, and
    // "photo.jpg" becomes "photo.jpg.png".
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    m_saving = true;
    // Lets a failed save mark the document only if it still shows the same result; a success is
    // announced either way. The error leaves the state at "complete", so the download can be
    // repeated.
    const quint64 generation = m_generation;
    emit changed();
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        m_saving = false;
        if (watcher->result())
            emit m_session->toast(QStringLiteral("imageSaved"));
        else if (generation == m_generation)
            m_error = QStringLiteral("imageSave");
        emit changed();
    });
    watcher->setFuture(QtConcurrent::run([picture = m_renderedImage, path] { return saveImageTranslation(picture, path); }));
}
