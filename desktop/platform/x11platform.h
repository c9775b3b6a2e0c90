#pragma once

#include "desktop/platform/platform.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <memory>

struct xcb_connection_t;
class DesktopContrast;

// An X11 session: global keys as grabs on the root window, the active window
// and its process through the window manager's hints, selections through AT-SPI.
class X11Platform : public Platform, public QAbstractNativeEventFilter
{
public:
    // Null when the application does not run on an X connection.
    static std::unique_ptr<X11Platform> create();
    // The names of the X server's extensions; empty off X11.
    static QStringList serverExtensions();
    ~X11Platform() override;

    QString name() const override;
    bool highContrast() const override;
    bool reducedMotion() const override;
    bool microphonePermitted() const override;

    bool grabKey(int id, QKeyCombination chord) override;
    void releaseKey(int id) override;
    quint64 activeProcess() override;
    bool activateProcess(quint64 process) override;
    void setTaskbarEntry(QWindow* window, bool shown) override;
    SelectionReader selectionReader() const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab
    {
        int id;
        uint8_t keycode;
        uint16_t modifiers;
    };

    X11Platform(xcb_connection_t* connection, uint32_t root);
    bool keyPressed(const void* event);
    // Follows the owner of the tray selection, which a new tray announces with MANAGER.
    void watchTray();
    bool trayEvent(const void* event);
    void writeSkipTaskbar(QWindow* window);
    uint32_t atom(const char* name) const;
    uint8_t keycodeFor(uint32_t keysym) const;
    uint16_t numLockMask() const;
    uint32_t windowCardinal(uint32_t window, uint32_t property) const;

    xcb_connection_t* m_connection;
    uint32_t m_root;
    QList<Grab> m_grabs;
    uint32_t m_trayAtom = 0;
    uint32_t m_managerAtom = 0;
    uint32_t m_trayOwner = 0;
    uint32_t m_activeWindow = 0;
    quint64 m_activeProcess = 0;
    // Context of the deferred key handling: a press still queued dies with the platform.
    QObject m_context;
    DesktopContrast* m_contrast = nullptr;
    // Windows whose taskbar entry stays hidden: the state is written again
    // before each show, as the window manager drops it when a window unmaps.
    QList<QPointer<QWindow>> m_skipTaskbar;
    std::unique_ptr<QObject> m_showFilter;
};
