#pragma once

#include <QString>

namespace Core {

// Replaces every "\r\n" by "\n"; a lone "\r" stays.
QString normalize(const QString &text);

// Number of extended grapheme clusters of the normalized text. A non-empty
// text that ICU cannot segment counts as 5001, so it never passes the
// 5000-character limit.
int count(const QString &text);

// The normalized text cut after its first n grapheme clusters, never inside one.
// Returns "" when ICU cannot segment the text. An empty result for a non-empty
// input and n > 0 therefore means failure: callers must keep their text rather
// than replace it with the empty result.
QString first(const QString &text, int n);

// Whether the application (executable path or bundle identifier) matches an
// entry of the exclusion list (one entry per line). Entries without "/" match
// the last path component, entries with "/" the whole path; case-insensitive.
bool applicationExcluded(const QString &application, const QString &list);

} // namespace Core
