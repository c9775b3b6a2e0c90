#include "image/imagedocument.h"

#include "app/session.h"
#include "core/languages.h"

ImageDocument::ImageDocument(Session* session)
    : QObject(session)
    , m_session(session)
{
    takeSessionDirection();
    connect(session, &Session::preferencesChanged, this, &ImageDocument::changed);
    connect(session, &Session::translationOptionsChanged, this, &ImageDocument::dropTranslation);
    connect(session, &Session::imageHistoryRequested, this, &ImageDocument::restoreHistory);
}

ImageDocument::~ImageDocument() = default;

QString ImageDocument::state() const
{
    return m_state;
}

bool ImageDocument::active() const
{
    return !m_original.isNull();
}

bool ImageDocument::busy() const
{
    return m_state == QLatin1String("restoring") || m_state == QLatin1String("recognizing")
        || m_state == QLatin1String("loading") || m_state == QLatin1String("rendering");
}

bool ImageDocument::ready() const
{
    return m_state == QLatin1String("complete");
}

bool ImageDocument::saving() const
{
    return false;
}

QString ImageDocument::error() const
{
    return m_error;
}

QString ImageDocument::errorLanguage() const
{
    return QString();
}

bool ImageDocument::smallText() const
{
    return false;
}

int ImageDocument::characterCount() const
{
    return 0;
}

int ImageDocument::imageWidth() const
{
    return m_original.width();
}

int ImageDocument::imageHeight() const
{
    return m_original.height();
}

int ImageDocument::version() const
{
    return m_version;
}

QVariantList ImageDocument::blocks() const
{
    return m_blocks;
}

QVariantList ImageDocument::languages() const
{
    return m_session->languages();
}

QVariantMap ImageDocument::preferences() const
{
    return m_session->preferences();
}

QString ImageDocument::sourceLanguage() const
{
    return m_direction.source;
}

QString ImageDocument::target() const
{
    return m_direction.target;
}

bool ImageDocument::pinned() const
{
    return m_direction.pinned;
}

QString ImageDocument::detected() const
{
    return m_direction.detected;
}

QString ImageDocument::detectedName() const
{
    return m_direction.detected.isEmpty() ? QString() : m_session->name(m_direction.detected);
}

QImage ImageDocument::original() const
{
    return m_original;
}

QImage ImageDocument::translated() const
{
    return m_translated;
}

// Recognition and rendering are not built yet, so no picture is ever opened
// and no translation completes: there is nothing to record, translate, open
// as text, save or restore, and the document stays empty.
void ImageDocument::saveToHistory()
{
}

void ImageDocument::restoreHistory(const QString&)
{
}

void ImageDocument::chooseSource(const QString& code)
{
    if (busy() || (code != QLatin1String("auto") && !Core::validSourceLanguage(code)))
        return;
    dropTranslation();
    m_direction.source = code;
    emit changed();
}

void ImageDocument::chooseTarget(const QString& code)
{
    if (busy() || !Core::validLanguage(code))
        return;
    dropTranslation();
    m_direction.target = code;
    m_direction.pinned = true;
    emit changed();
}

void ImageDocument::favorite(const QString& code)
{
    m_session->favorite(code);
}

void ImageDocument::followPair()
{
    if (busy())
        return;
    dropTranslation();
    const QVariantMap preferences = m_session->preferences();
    m_direction.pinned = false;
    m_direction.home = preferences.value(QStringLiteral("home"), m_direction.home).toString();
    m_direction.other = preferences.value(QStringLiteral("other"), m_direction.other).toString();
    emit changed();
}

void ImageDocument::translate()
{
}

void ImageDocument::cancel()
{
}

void ImageDocument::close()
{
    const bool hadPicture = !m_original.isNull();
    m_translated = QImage();
    m_original = QImage();
    m_blocks.clear();
    m_error.clear();
    m_direction.detected.clear();
    m_state = QStringLiteral("empty");
    if (hadPicture)
        ++m_version;
    emit changed();
    emit blocksChanged();
    emit closed();
}

bool ImageDocument::openAsText()
{
    return false;
}

void ImageDocument::download(const QString&)
{
}

void ImageDocument::editBlock(int, const QString&)
{
}

void ImageDocument::dropTranslation()
{
    if (m_translated.isNull() && m_direction.detected.isEmpty())
        return;
    m_translated = QImage();
    m_direction.detected.clear();
    ++m_version;
    emit changed();
}

void ImageDocument::takeSessionDirection()
{
    const QVariantMap preferences = m_session->preferences();
    m_direction.source = m_session->sourceLanguage();
    m_direction.target = m_session->target();
    m_direction.pinned = m_session->pinned();
    m_direction.home = preferences.value(QStringLiteral("home"), m_direction.home).toString();
    m_direction.other = preferences.value(QStringLiteral("other"), m_direction.other).toString();
}
