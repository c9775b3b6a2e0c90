// The two global shortcuts: registration as key grabs, the exclusion list and
// the recorder's members.
#include "desktop/desktop.h"

#include "session/session.h"
#include "core/text.h"
#include "desktop/globalsequence.h"
#include "desktop/platform/platform.h"
#include "desktop/shortcuts.h"

#include <QCoreApplication>

namespace {

// The order is binding: index 0 and 1 also select the entry in m_registered, and index + 1 is the
// key id given to the platform. hotKeyPressed() therefore sees the quick shortcut as id 1 and the
// OCR shortcut as id 2.
const QString shortcutNames[] = {QStringLiteral("quickShortcut"), QStringLiteral("ocrShortcut")};

} // namespace

// Releases just the grabs marked as held, so repeated calls do nothing more.
void Desktop::releaseShortcuts()
{
    for (int index = 0; index < 2; ++index) {
        if (m_registered[index])
            m_platform->releaseKey(index + 1);
        m_registered[index] = false;
    }
}

// Rebuilds both grabs from the stored preferences. It starts by releasing the old ones, so it can
// be called after any change. m_shortcutMessage doubles as the failure flag: empty at the end
// means both keys are held.
void Desktop::registerShortcuts()
{
    releaseShortcuts();
    m_shortcutMessage.clear();
    // While recording, the grabs stay released, so the keys pressed are not taken by our own
    // shortcuts.
    if (m_recording)
        return;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--qa")) && !arguments.contains(QStringLiteral("--qa-hotkeys")))
        return;
    // Said once for the desktop, not as a clash of whatever keys are stored.
    if (!m_platform->globalShortcutsAvailable()) {
        m_shortcutMessage = QStringLiteral("shortcutsUnavailable");
        emit capabilityChanged();
        return;
    }
    const QVariantMap preferences = m_session->preferences();
    for (int index = 0; index < 2; ++index) {
        const QKeySequence sequence = Shortcuts::parse(preferences.value(shortcutNames[index]).toString());
        // A stored text that is damaged or holds several chords cannot be grabbed as it is.
        if (!Shortcuts::valid(sequence) || sequence.count() != 1) {
            m_shortcutMessage = QStringLiteral("shortcutInvalid");
            break;
        }
        // If the second grab fails, the first is already held: index 0 is marked registered, index
        // 1 sets the conflict message, and the release below gives key 1 back.
        if (!m_platform->grabKey(index + 1, sequence[0])) {
            m_shortcutMessage = QStringLiteral("shortcutConflict");
            break;
        }
        m_registered[index] = true;
    }
    // Either both shortcuts work or neither does.
    if (!m_shortcutMessage.isEmpty())
        releaseShortcuts();
    emit capabilityChanged();
}

void Desktop::hotKeyPressed(int id)
{
    if (m_recording)
        return;
    if (id == 1) {
        // quick() does its own exclusion check; the region path below has none before it and is
        // checked here.
        quick(true);
        return;
    }
    if (excluded(m_platform->activeProcess()))
        capability(QStringLiteral("excluded"));
    else
        region();
}

// An empty list excludes nothing. With a non-empty list, a process whose path cannot be found
// counts as excluded, so an unknown application is not read.
bool Desktop::excluded(quint64 process) const
{
    const QString exclusions = m_session->preferences().value(QStringLiteral("exclusions")).toString().trimmed();
    if (exclusions.isEmpty())
        return false;
    const QString path = Platform::executablePath(process);
    if (path.isEmpty())
        return true;
    return Core::applicationExcluded(path, exclusions);
}

void Desktop::recordShortcut(bool active)
{
    if (active == m_recording)
        return;
    // Must be set before registerShortcuts(), which reads it: true leaves the keys released, false
    // grabs them again.
    m_recording = active;
    registerShortcuts();
}

QString Desktop::shortcutStep(int key, int modifiers) const
{
    return Shortcuts::step(key, modifiers);
}

QString Desktop::shortcutLabel(const QString& value) const
{
    return QKeySequence::fromString(value, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

QString Desktop::standardKeyLabel(int key) const
{
    return QKeySequence(QKeySequence::StandardKey(key)).toString(QKeySequence::NativeText);
}

// Checks a recorded shortcut and stores it only if every test passes. On failure the old
// preference stays, the reason goes to m_shortcutMessage and the result is false. An unknown name
// returns false without a message.
bool Desktop::saveShortcut(const QString& name, const QString& value)
{
    const int index = name == shortcutNames[0] ? 0 : name == shortcutNames[1] ? 1 : -1;
    if (index < 0)
        return false;
    const QKeySequence sequence = Shortcuts::parse(value);
    QString code;
    if (!m_platform->globalShortcutsAvailable())
        code = QStringLiteral("shortcutsUnavailable");
    else if (!Shortcuts::valid(sequence))
        code = QStringLiteral("shortcutInvalid");
    else if (sequence.count() > 1 && !GlobalSequence::supported())
        code = QStringLiteral("shortcutSequenceUnavailable");
    // Compared with the other shortcut only once it is valid by itself; 1 - index turns 0 into 1
    // and 1 into 0.
    if (code.isEmpty()) {
        // An empty or unreadable other shortcut holds no key, so it cannot clash.
        const QKeySequence other = Shortcuts::parse(
            m_session->preferences().value(shortcutNames[1 - index]).toString());
        if (Shortcuts::valid(other) && Shortcuts::overlap(sequence, other))
            code = QStringLiteral("shortcutConflict");
    }
    if (!code.isEmpty()) {
        m_shortcutMessage = code;
        emit capabilityChanged();
        return false;
    }
    // Portable text does not depend on the platform's key names; shortcutLabel() converts it to
    // the native form for display.
    m_session->preference(name, sequence.toString(QKeySequence::PortableText));
    return true;
}

QString Desktop::shortcutMessage() const
{
    return m_shortcutMessage;
}

bool Desktop::shortcutSequencesSupported() const
{
    return GlobalSequence::supported();
}

bool Desktop::globalShortcutsAvailable() const
{
    return m_platform->globalShortcutsAvailable();
}
