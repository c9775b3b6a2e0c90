/*
 * Measures and cuts text by the characters a reader sees, and matches an application against an
 * exclusion list. count() and first() both normalize line ends before they segment, so a length
 * from one fits a cut by the other. ICU does the segmenting through a small owning wrapper, and
 * each function has its own answer for when ICU cannot be used. The list matching is independent
 * of this and brings both sides into one form with key().
 */
#include "core/text.h"

#include <algorithm>
#include <limits>

#include <QStringList>

#include <unicode/ubrk.h>

namespace Core {

namespace {

// A text ICU could not measure counts one past the longest allowed source text.
constexpr int kUnmeasurable = 5001;

// Owns a character break iterator over a text that must outlive it.
class GraphemeIterator
{
public:
    explicit GraphemeIterator(const QString &text)
    {
        // ICU takes the length as a 32-bit integer; a longer text leaves the iterator null, which
        // callers see through isValid().
        if (text.size() > std::numeric_limits<int32_t>::max())
            return;
        UErrorCode status = U_ZERO_ERROR;
        m_iterator = ubrk_open(UBRK_CHARACTER, "root", reinterpret_cast<const UChar *>(text.utf16()),
                               static_cast<int32_t>(text.size()), &status);
        if (U_FAILURE(status)) {
            if (m_iterator)
                ubrk_close(m_iterator);
            m_iterator = nullptr;
        }
    }
    ~GraphemeIterator()
    {
        if (m_iterator)
            ubrk_close(m_iterator);
    }
    // A copy would close the same ICU iterator a second time.
    GraphemeIterator(const GraphemeIterator &) = delete;
    GraphemeIterator &operator=(const GraphemeIterator &) = delete;

    bool isValid() const { return m_iterator != nullptr; }
    int32_t next() { return ubrk_next(m_iterator); }

private:
    UBreakIterator *m_iterator = nullptr;
};

QString key(const QString &entry)
{
    QString result = entry.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one. With
    // the next step, `"C:\Apps\x.exe"` becomes C:/Apps/x.exe.
    if (result.size() >= 2 && result.startsWith(QLatin1Char('"')) && result.endsWith(QLatin1Char('"')))
        result = result.mid(1, result.size() - 2);
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

} // namespace

QString normalize(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return result;
}

int count(const QString &text)
{
    const QString normalized = normalize(text);
    // Once CR LF is one character, each ASCII character is a cluster of its
    // own: no break iterator is needed (opening ICU's first one is slow).
    const bool ascii = std::all_of(normalized.cbegin(), normalized.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii && normalized.size() <= std::numeric_limits<int32_t>::max())
        return static_cast<int>(normalized.size());
    GraphemeIterator iterator(normalized);
    if (!iterator.isValid())
        return normalized.isEmpty() ? 0 : kUnmeasurable;
    int clusters = 0;
    // ICU starts at position 0 and each call returns the end of the next cluster, so the calls
    // before UBRK_DONE equal the clusters. An "e" with a combining accent followed by "a" gives 2,
    // then 3, and counts as 2.
    while (iterator.next() != UBRK_DONE)
        ++clusters;
    return clusters;
}

QString first(const QString &text, int n)
{
    const QString normalized = normalize(text);
    GraphemeIterator iterator(normalized);
    if (!iterator.isValid())
        return {};
    // Holds the end of the last whole cluster taken, in UTF-16 units. In the example of count(), n
    // = 1 cuts at 2 and keeps the accent with its letter; n of 0 or less leaves 0 and returns "".
    int32_t boundary = 0;
    for (int step = 0; step < n; ++step) {
        const int32_t next = iterator.next();
        if (next == UBRK_DONE)
            break;
        boundary = next;
    }
    return boundary < normalized.size() ? normalized.left(boundary) : normalized;
}

bool applicationExcluded(const QString &application, const QString &list)
{
    const QString app = key(application);
    if (app.isEmpty())
        return false;
    // Without a slash lastIndexOf() gives -1, so the part starts at 0 and the name is the whole
    // string.
    const QString name = app.mid(app.lastIndexOf(QLatin1Char('/')) + 1);
    const QStringList lines = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // The trimming in key() also removes the "\r" that a list with CR LF line ends leaves on
        // each line.
        const QString entry = key(line);
        if (entry.isEmpty())
            continue;
        // For /usr/bin/Foo, the entry "foo" is compared with "Foo" and matches, while "bin/foo" is
        // compared with the whole path and does not.
        const QString &subject = entry.contains(QLatin1Char('/')) ? app : name;
        if (entry.compare(subject, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace Core
