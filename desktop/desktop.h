#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWindow>

#include <memory>

class ImageDocument;
class Platform;
class Session;
class VoiceService;

// The desktop integration behind the context object "desktop": windows, the
// status item, global keys, image input and the system's accessibility settings.
class Desktop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY capabilityChanged)
    Q_PROPERTY(bool systemReducedMotion READ systemReducedMotion NOTIFY capabilityChanged)
    Q_PROPERTY(QVariantMap systemColors READ systemColors NOTIFY capabilityChanged)
    Q_PROPERTY(QString capabilityMessage READ capabilityMessage NOTIFY capabilityChanged)

public:
    // Both outlive the desktop; the session is its Qt parent but never deletes it.
    Desktop(Session* session, ImageDocument* images);
    ~Desktop() override;

    void setVoiceService(VoiceService* voice);
    void setMainWindow(QWindow* window);

    // Menu-bar mode is on except in QA runs that do not ask for it.
    bool menuBarMode() const;
    // Whether a status item can bring hidden windows back.
    bool trayAvailable() const;
    // Sizes and places the quick window under the status item (top-right without one).
    void prepareMenuBarWindow(QWindow* window);

    bool highContrast() const;
    bool systemReducedMotion() const;
    QVariantMap systemColors() const;
    QString capabilityMessage() const;

    Q_INVOKABLE void quick(bool readSelection = false);
    Q_INVOKABLE void imageFile(const QString& url = QString());
    Q_INVOKABLE void openMain();
    Q_INVOKABLE void showWindowMenu(QWindow* window);
    Q_INVOKABLE void clearMessage();

signals:
    void capabilityChanged();
    void prepareQuickRequested();
    void mainRequested();

private:
    void stopWork();
    void setMessage(const QString& code);
    QWindow* quickWindow() const;

    Session* m_session;
    ImageDocument* m_images;
    QPointer<VoiceService> m_voice;
    QPointer<QWindow> m_mainWindow;
    std::unique_ptr<Platform> m_platform;
    QString m_message;
    quint64 m_quickGeneration = 0;
    quint64 m_imageGeneration = 0;
};
