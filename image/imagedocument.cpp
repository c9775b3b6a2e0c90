#include "image/imagedocument.h"

#include "app/session.h"

ImageDocument::ImageDocument(Session* session)
    : QObject(session)
    , m_session(session)
{
    connect(session, &Session::preferencesChanged, this, &ImageDocument::changed);
    connect(session, &Session::translationOptionsChanged, this, &ImageDocument::dropTranslation);
    connect(session, &Session::imageHistoryRequested, this, &ImageDocument::restoreHistory);
}

ImageDocument::~ImageDocument() = default;

QString ImageDocument::state() const
{
    return m_state;
}

QString ImageDocument::error() const
{
    return m_error;
}

QImage ImageDocument::original() const
{
    return m_original;
}

QImage ImageDocument::translated() const
{
    return m_translated;
}

// Recognition and rendering are not built yet, so no translation ever
// completes: there is nothing to record, open as text or restore, and the
// document stays empty.
void ImageDocument::saveToHistory()
{
}

void ImageDocument::openAsText()
{
}

void ImageDocument::restoreHistory(const QString&)
{
}

void ImageDocument::dropTranslation()
{
    if (m_translated.isNull())
        return;
    m_translated = QImage();
    emit changed();
}
