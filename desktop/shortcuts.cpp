/*
 * Holds the rules for global shortcuts as functions without state. step() turns a key press into
 * portable text, parse() turns such text into a sequence, valid() decides whether it may be
 * registered, and overlap() finds two that would get in each other's way.
 */
#include "desktop/shortcuts.h"

#include <algorithm>

namespace Shortcuts {

namespace {

bool allowedKey(Qt::Key key)
{
    // A key added here also needs a keysym in keysymFor() of the X11 platform, or grabbing it
    // fails.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)
        || (key >= Qt::Key_F1 && key <= Qt::Key_F24))
        return true;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

bool valid(const QKeySequence& sequence)
{
    if (sequence.isEmpty() || sequence.count() > 4)
        return false;
    for (int index = 0; index < sequence.count(); ++index) {
        if (!allowedKey(sequence[index].key()))
            return false;
    }
    // Later chords need no modifier: "Ctrl+K, C" and "F5" pass, while "Shift+K" fails because
    // Shift alone would take over ordinary typing.
    const QKeyCombination first = sequence[0];
    const bool functionKey = first.key() >= Qt::Key_F1 && first.key() <= Qt::Key_F24;
    const Qt::KeyboardModifiers needed = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return functionKey || (first.keyboardModifiers() & needed);
}

QKeySequence parse(const QString& text)
{
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Qt turns unknown key names into Qt::Key_unknown instead of failing.
    for (int index = 0; index < sequence.count(); ++index) {
        // One unreadable chord discards the whole text, and valid() refuses the empty result.
        if (sequence[index].key() == Qt::Key_unknown || sequence[index].key() == 0)
            return {};
    }
    return sequence;
}

QString step(int key, int modifiers)
{
    switch (key) {
    case 0:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Multi_key:
    case Qt::Key_Mode_switch:
    case Qt::Key_unknown:
        return {};
    default:
        break;
    }
    // A dead key only prepares the next character; it is no key of its own.
    if (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay)
        return {};
    // Drops the keypad modifier, among others, so Ctrl with the keypad's 5 gives "Ctrl+5".
    Qt::KeyboardModifiers kept = Qt::KeyboardModifiers(modifiers)
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Qt reports Shift+Tab as Backtab, which allowedKey() would refuse.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        kept |= Qt::ShiftModifier;
    }
    return QKeySequence(QKeyCombination(kept, Qt::Key(key))).toString(QKeySequence::PortableText);
}

bool overlap(const QKeySequence& first, const QKeySequence& second)
{
    // "Ctrl+K" overlaps "Ctrl+K, C", but "Ctrl+K, D" does not. An empty sequence overlaps any
    // other, as no chord is compared.
    const int shorter = std::min(first.count(), second.count());
    for (int index = 0; index < shorter; ++index) {
        if (first[index] != second[index])
            return false;
    }
    return true;
}

} // namespace Shortcuts
