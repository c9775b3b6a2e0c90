#pragma once

#include <QKeyCombination>
#include <QString>

#include <functional>
#include <memory>

class QWindow;

// What the accessibility read of the frontmost application's selection gave.
struct SelectedText
{
    QString text;
    bool unavailable = true;
};

// The desktop facilities that differ per system. Everything system-specific
// lives behind this interface; nothing outside this folder includes system headers.
class Platform
{
public:
    virtual ~Platform() = default;

    // Short name of the implementation, e.g. "null" or "x11".
    virtual QString name() const = 0;
    virtual bool highContrast() const = 0;
    virtual bool reducedMotion() const = 0;
    virtual bool microphonePermitted() const = 0;

    // Grabs one chord system-wide under id; false when the key has no code on
    // this keyboard or another client holds the grab. Pressing it calls hotKey(id).
    virtual bool grabKey(int id, QKeyCombination chord);
    // Releases every grab of id.
    virtual void releaseKey(int id);
    // False where no client can grab keys for the whole desktop (Wayland):
    // there every grab would fail whatever the keys.
    virtual bool globalShortcutsAvailable() const;
    // False where no client can read the screen (Wayland without a portal).
    virtual bool screenCaptureAvailable() const;
    // False where a minimised window cannot be asked back (xdg-shell has no
    // request for it): there the window is mapped anew to come back.
    virtual bool restoresMinimized() const;

    // The process of the window that has the focus now; 0 when unknown.
    virtual quint64 activeProcess();
    // Activates the window remembered by the last activeProcess() when it
    // still belongs to process; false when nothing was activated.
    virtual bool activateProcess(quint64 process);
    // Hides or shows the window's taskbar entry, also across later hides and shows.
    virtual void setTaskbarEntry(QWindow* window, bool shown);

    // Reads the selected text of a process's focused element, up to limit
    // UTF-16 units. The reader runs on a pool thread and may outlive the
    // platform, so it holds nothing of it; it returns within its time limits.
    using SelectionReader = std::function<SelectedText(quint64 process, int limit)>;
    virtual SelectionReader selectionReader() const;

    // Called on the GUI thread when a grabbed chord is pressed.
    std::function<void(int)> hotKey;
    // Called on the GUI thread after a system tray appeared or went away.
    std::function<void()> trayChanged;
    // Called on the GUI thread when the desktop's high-contrast setting changed.
    std::function<void()> appearanceChanged;

    // The executable of a running process; empty when it cannot be read.
    static QString executablePath(quint64 process);

    // The implementation for the running session (or the one a test installed).
    static std::unique_ptr<Platform> create();
    // Lets tests hand every new Desktop a platform of their own; an empty
    // factory restores the default.
    static void setFactory(std::function<std::unique_ptr<Platform>()> factory);
};
