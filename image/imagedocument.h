#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class Session;

// The open image translation behind the context object "images": the picture,
// its recognised text and its painted translation.
class ImageDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // The session outlives the document; it is the Qt parent but never deletes it.
    explicit ImageDocument(Session* session);
    ~ImageDocument() override;

    QString state() const;
    QString error() const;
    // The opened picture; null before any image was opened.
    QImage original() const;
    // The rendered translation; null until a rendering has finished.
    QImage translated() const;

    // Hands a complete translation to the session's image history.
    void saveToHistory();
    Q_INVOKABLE void openAsText();
    // Reopens an image translation of the history.
    void restoreHistory(const QString& id);

signals:
    void changed();
    void closed();

private:
    void dropTranslation();

    Session* m_session;
    QString m_state;
    QString m_error;
    QImage m_original;
    QImage m_translated;
};
