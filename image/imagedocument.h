#pragma once

#include "core/direction.h"
#include "core/provider.h"
#include "image/imageblock.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class Session;

// The open image translation behind the context object "images": the picture,
// its recognised blocks, their translations and the painted result.
class ImageDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString errorLanguage READ errorLanguage NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool smallText READ smallText NOTIFY changed)
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY blocksChanged)
    Q_PROPERTY(int characterCount READ characterCount NOTIFY changed)
    Q_PROPERTY(int imageWidth READ imageWidth NOTIFY changed)
    Q_PROPERTY(int imageHeight READ imageHeight NOTIFY changed)
    Q_PROPERTY(int version READ version NOTIFY changed)
    Q_PROPERTY(QString sourceLanguage READ sourceLanguage NOTIFY changed)
    Q_PROPERTY(QString detected READ detected NOTIFY changed)
    Q_PROPERTY(QString detectedName READ detectedName NOTIFY changed)
    Q_PROPERTY(QString target READ target NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)
    Q_PROPERTY(QVariantMap preferences READ preferences NOTIFY changed)

public:
    // The session outlives the document; it is the Qt parent but never deletes it.
    // Tests pass a local service address and token; the application passes none.
    explicit ImageDocument(Session* session, const QUrl& endpoint = QUrl(), const QByteArray& token = QByteArray());
    ~ImageDocument() override;

    bool active() const;
    QString state() const;
    QString error() const;
    QString errorLanguage() const;
    bool busy() const;
    bool ready() const;
    bool saving() const;
    bool smallText() const;
    QVariantList blocks() const;
    int characterCount() const;
    int imageWidth() const;
    int imageHeight() const;
    int version() const;
    QString sourceLanguage() const;
    QString detected() const;
    QString detectedName() const;
    QString target() const;
    bool pinned() const;
    QVariantList languages() const;
    QVariantMap preferences() const;

    Q_INVOKABLE QString name(const QString& code) const;
    Q_INVOKABLE void favorite(const QString& code);
    Q_INVOKABLE void chooseSource(const QString& code);
    Q_INVOKABLE void chooseTarget(const QString& code);
    Q_INVOKABLE void followPair();
    Q_INVOKABLE void editBlock(int index, const QString& text);
    Q_INVOKABLE void translate();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void close();
    Q_INVOKABLE bool openAsText();
    Q_INVOKABLE void download(const QString& path = QString());

    // Opens a picture for recognition; keepDirection keeps the languages of a retry.
    void begin(const QImage& image, bool keepDirection);
    // Takes the recognition result while the picture still waits for it.
    void recognized(const ImageRecognition& recognition);
    QString sourceText() const;
    // Translation requests started since the document was made (test mode reports it).
    int requestsStarted() const;
    QList<ImageBlock> recognizedBlocks() const { return m_blocks; }
    QList<QString> translations() const { return m_translations; }
    double angle() const { return m_angle; }

    // The opened picture; null when nothing is open.
    QImage original() const;
    // The rendered translation; null until a rendering has finished.
    QImage translated() const;

    // Hands a complete translation to the session's image history.
    void saveToHistory();
    // Reopens an image translation of the history.
    void restoreHistory(const QString& id);

    // Test seam: milliseconds since the epoch.
    void setClock(std::function<qint64()> clock);

signals:
    void changed();
    void blocksChanged();
    void opened();
    void closed();
    void textOpened();

private:
    void invalidate();
    void clearPicture();
    void takeSessionDirection();
    void onSourceVariety(quint64 revision, const QVariantMap& variety);
    void onRouting(quint64 revision, const QString& detected, const QString& target);
    void onFailed(quint64 revision, const QString& code, int retryAfter, const QString& detectedLanguage);
    void onImageComplete(quint64 revision, const QList<QString>& translations, const QString& detected);
    void startRender(quint64 revision, const QList<QString>& translations);

    QVariantMap m_variety;
    Session* m_session;
    Provider m_provider;
    QImage m_sourceImage;
    QImage m_renderedImage;
    QList<ImageBlock> m_blocks;
    QList<QString> m_translations;
    Core::Direction m_direction;
    QString m_state = QStringLiteral("empty");
    QString m_error;
    QString m_errorLanguage;
    double m_angle = 0;
    quint64 m_generation = 0;
    qint64 m_rateDeadline = 0;
    int m_version = 0;
    int m_requestsStarted = 0;
    bool m_saving = false;
    bool m_smallText = false;
    std::function<qint64()> m_clock;
};
