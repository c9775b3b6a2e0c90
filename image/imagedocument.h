#pragma once

#include "core/direction.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class Session;

// The open image translation behind the context object "images": the picture,
// its recognised text and its painted translation.
class ImageDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString errorLanguage READ errorLanguage NOTIFY changed)
    Q_PROPERTY(bool smallText READ smallText NOTIFY changed)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY changed)
    Q_PROPERTY(int imageWidth READ imageWidth NOTIFY changed)
    Q_PROPERTY(int imageHeight READ imageHeight NOTIFY changed)
    Q_PROPERTY(int version READ version NOTIFY changed)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY blocksChanged)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)
    Q_PROPERTY(QVariantMap preferences READ preferences NOTIFY changed)
    Q_PROPERTY(QString sourceLanguage READ sourceLanguage NOTIFY changed)
    Q_PROPERTY(QString target READ target NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned NOTIFY changed)
    Q_PROPERTY(QString detected READ detected NOTIFY changed)
    Q_PROPERTY(QString detectedName READ detectedName NOTIFY changed)

public:
    // The session outlives the document; it is the Qt parent but never deletes it.
    explicit ImageDocument(Session* session);
    ~ImageDocument() override;

    QString state() const;
    bool active() const;
    bool busy() const;
    bool ready() const;
    bool saving() const;
    QString error() const;
    QString errorLanguage() const;
    bool smallText() const;
    int characterCount() const;
    int imageWidth() const;
    int imageHeight() const;
    int version() const;
    QVariantList blocks() const;
    QVariantList languages() const;
    QVariantMap preferences() const;
    QString sourceLanguage() const;
    QString target() const;
    bool pinned() const;
    QString detected() const;
    QString detectedName() const;

    // The opened picture; null before any image was opened.
    QImage original() const;
    // The rendered translation; null until a rendering has finished.
    QImage translated() const;

    // Hands a complete translation to the session's image history.
    void saveToHistory();
    // Reopens an image translation of the history.
    void restoreHistory(const QString& id);

    Q_INVOKABLE void chooseSource(const QString& code);
    Q_INVOKABLE void chooseTarget(const QString& code);
    Q_INVOKABLE void favorite(const QString& code);
    Q_INVOKABLE void followPair();
    Q_INVOKABLE void translate();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void close();
    Q_INVOKABLE bool openAsText();
    Q_INVOKABLE void download(const QString& path = QString());
    Q_INVOKABLE void editBlock(int index, const QString& text);

signals:
    void changed();
    void blocksChanged();
    void opened();
    void closed();
    void textOpened();

private:
    void dropTranslation();
    void takeSessionDirection();

    Session* m_session;
    QString m_state = QStringLiteral("empty");
    QString m_error;
    QImage m_original;
    QImage m_translated;
    QVariantList m_blocks;
    Core::Direction m_direction;
    int m_version = 0;
};
