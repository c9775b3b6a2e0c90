#pragma once

#include <QKeySequence>
#include <QString>

// The rules of the two global shortcuts, shared by registration and saving.
namespace Shortcuts {

// Not empty, at most four chords; the first chord needs Ctrl, Alt or Meta
// unless its key is F1 to F24; every key a letter, digit, function or
// navigation key.
bool valid(const QKeySequence& sequence);

// A stored text as a sequence; empty when the text is not portable key notation.
QKeySequence parse(const QString& text);

// The portable text of one chord of a key event; empty for a key that alone
// is no step (a modifier or lock, a dead key, Compose, the layout switch, a
// key without a code).
QString step(int key, int modifiers);

// True when the shorter sequence is the beginning of the longer one, chord by
// chord (so equal sequences conflict).
bool overlap(const QKeySequence& first, const QKeySequence& second);

} // namespace Shortcuts
