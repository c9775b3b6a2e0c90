/*
 * Cuts server-sent events, arriving in pieces of any size, out of a byte stream at blank lines and
 * reads their data as JSON objects. Bytes go in through append(), which turns CRLF into LF;
 * nextData() then hands out one event's data at a time, and next() parses it. That data is a view
 * into the stream's own buffers, so it must be used before the next append(), nextData() or
 * clear(). Apart from the stream, readPlainDelta() takes the text out of one fixed event form
 * without building a JSON document, and rejects every other form.
 */
#include "core/eventstream.h"

#include <QChar>
#include <QJsonDocument>
#include <QList>

#include <array>

namespace Core {

namespace {

// The data of one event: its "data:" lines joined by line feeds. The usual
// event has one data line: it is read where it lies, uncopied.
QByteArrayView joinedData(QByteArrayView event, QByteArray &joined)
{
    QByteArrayView single;
    int lines = 0;
    qsizetype from = 0;
    while (from <= event.size()) {
        qsizetype end = event.indexOf('\n', from);
        if (end < 0)
            end = event.size();
        const QByteArrayView line = event.sliced(from, end - from);
        if (line.startsWith("data:")) {
            // Trimming makes "data:{" and "data: {" equal and also drops a CR left at the end of
            // the line.
            const QByteArrayView value = line.sliced(5).trimmed();
            if (++lines == 1) {
                single = value;
            } else {
                // Copying starts with the second data line: "data: {" and "data: }" become "{\n}"
                // in joined, which must then outlive the returned view.
                if (lines == 2) {
                    joined.resize(0);
                    joined.append(single);
                }
                joined.append('\n');
                joined.append(value);
            }
        }
        from = end + 1;
    }
    return lines > 1 ? QByteArrayView(joined) : single;
}

} // namespace

// A CR is dropped only when an LF follows; a lone CR stays in the buffer and ends no line.
void EventStream::append(const QByteArray &bytes)
{
    // The test of the first byte below needs at least one byte, and a held CR must wait for it.
    if (bytes.isEmpty())
        return;
    compact();
    qsizetype from = 0;
    if (m_carriageReturn) {
        m_carriageReturn = false;
        if (bytes.at(0) != '\n')
            m_buffer.append('\r');
    }
    for (;;) {
        const qsizetype cr = bytes.indexOf('\r', from);
        if (cr < 0) {
            m_buffer.append(bytes.constData() + from, bytes.size() - from);
            return;
        }
        m_buffer.append(bytes.constData() + from, cr - from);
        // Whether this CR belongs to a CRLF depends on the next piece, so it is held back: "x\r"
        // followed by "\ny" still gives "x\ny".
        if (cr + 1 == bytes.size()) {
            m_carriageReturn = true;
            return;
        }
        if (bytes.at(cr + 1) != '\n')
            m_buffer.append('\r');
        from = cr + 1;
    }
}

// Events whose data is not a JSON object are passed over, so an empty result means that no whole
// event is left, not that parsing failed.
std::optional<QJsonObject> EventStream::next()
{
    while (const std::optional<QByteArrayView> data = nextData()) {
        if (std::optional<QJsonObject> object = jsonObject(*data))
            return object;
    }
    return std::nullopt;
}

std::optional<QByteArrayView> EventStream::nextData()
{
    for (;;) {
        // The search resumes where the last one stopped. With "data: x\n" buffered, m_scanned is
        // 7, so an LF arriving at index 8 completes the pair without the earlier bytes being read
        // again.
        const qsizetype blank = m_buffer.indexOf("\n\n", qMax(m_scanned, m_start));
        if (blank < 0) {
            // The last byte may be the first half of a blank line.
            m_scanned = qMax(m_start, m_buffer.size() - 1);
            return std::nullopt;
        }
        const QByteArrayView event(m_buffer.constData() + m_start, blank - m_start);
        // The event counts as handled from here on, but its bytes stay in place until compact()
        // runs, which keeps the view valid.
        m_start = blank + 2;
        m_scanned = m_start;
        const QByteArrayView data = joinedData(event, m_joined);
        // Events without data and the "[DONE]" mark are skipped alike; the caller is not told of
        // either.
        if (!data.isEmpty() && data != "[DONE]")
            return data;
    }
}

// Counts whatever nextData() has not yet passed, a held CR included; once it has returned nothing,
// this is the size of the unfinished event.
qsizetype EventStream::pending() const
{
    return m_buffer.size() - m_start + (m_carriageReturn ? 1 : 0);
}

void EventStream::clear()
{
    m_buffer.clear();
    m_start = 0;
    m_scanned = 0;
    // A CR held from the old stream would otherwise end up in front of the new one.
    m_carriageReturn = false;
}

void EventStream::compact()
{
    // Dropping handled events only once they make up half the buffer keeps the
    // copying linear in the size of the stream.
    if (m_start == 0 || m_start < m_buffer.size() / 2)
        return;
    m_buffer.remove(0, m_start);
    // m_scanned is never below m_start, so it cannot turn negative here.
    m_scanned -= m_start;
    m_start = 0;
}

std::optional<QJsonObject> eventData(QByteArrayView event)
{
    // A local buffer is enough, as the data is parsed before this function returns.
    QByteArray joined;
    const QByteArrayView data = joinedData(event, joined);
    if (data.isEmpty() || data == "[DONE]")
        return std::nullopt;
    return jsonObject(data);
}

std::optional<QJsonObject> jsonObject(QByteArrayView data)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(data.data(), data.size()), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

namespace {

// The bytes a JSON string holds as they are: printable ASCII but the quote and
// the backslash.
constexpr auto plainByte = [] {
    std::array<bool, 256> plain{};
    // 0x7f counts as plain too, since JSON forbids only raw bytes below 0x20. Bytes from 0x80 up
    // stay false and go through utf8().
    for (int c = 0x20; c < 0x80; ++c)
        plain[c] = c != '"' && c != '\\';
    return plain;
}();

// Reads JSON text token by token; every step that meets something it does not
// expect fails, so a caller falls back to the full parse.
class PlainScanner
{
public:
    explicit PlainScanner(QByteArrayView data)
        : m_at(data.data())
        , m_end(data.data() + data.size())
    {
    }

    // Skips text known to be there.
    void skip(qsizetype size) { m_at += size; }

    // Whitespace may precede a token. The length is compared first so that nothing past the end is
    // read.
    bool token(QByteArrayView expected)
    {
        skipSpace();
        if (m_end - m_at < expected.size() || QByteArrayView(m_at, expected.size()) != expected)
            return false;
        m_at += expected.size();
        return true;
    }

    bool atEnd()
    {
        skipSpace();
        return m_at == m_end;
    }

    // A string's value as UTF-8, appended to text.
    bool string(QByteArray &text)
    {
        // On failure, text keeps what was appended up to that point.
        skipSpace();
        if (m_at == m_end || *m_at != '"')
            return false;
        ++m_at;
        for (;;) {
            // Each pass copies a whole run of plain bytes at once, then deals with the single byte
            // that ended it.
            const char *plain = m_at;
            while (m_at < m_end && plainByte[uchar(*m_at)])
                ++m_at;
            text.append(plain, m_at - plain);
            if (m_at == m_end)
                return false;
            const uchar c = uchar(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!escape(text))
                    return false;
            } else if (c >= 0x80) {
                if (!utf8(text))
                    return false;
            } else {
                return false; // a raw control character
            }
        }
    }

private:
    void skipSpace()
    {
        // The first comparison turns ordinary text away at once; the cast keeps bytes from 0x80 up
        // from passing it where char is signed.
        while (m_at < m_end && uchar(*m_at) <= ' '
               && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    bool hex4(char32_t &unit)
    {
        if (m_end - m_at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_at++;
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return false;
            // For "00e9" the last two steps give 14 and 14 * 16 + 9 = 233, which is U+00E9.
            unit = unit * 16 + char32_t(digit);
        }
        return true;
    }

    // Expects m_at on the backslash and leaves it after the whole escape, both halves of a
    // surrogate pair included.
    bool escape(QByteArray &text)
    {
        if (m_end - m_at < 2)
            return false;
        const char kind = m_at[1];
        m_at += 2;
        switch (kind) {
        case '"': text.append('"'); return true;
        case '\\': text.append('\\'); return true;
        case '/': text.append('/'); return true;
        case 'b': text.append('\b'); return true;
        case 'f': text.append('\f'); return true;
        case 'n': text.append('\n'); return true;
        case 'r': text.append('\r'); return true;
        case 't': text.append('\t'); return true;
        case 'u': break;
        default: return false;
        }
        char32_t unit = 0;
        if (!hex4(unit))
            return false;
        if (QChar::isLowSurrogate(unit))
            return false;
        if (QChar::isHighSurrogate(unit)) {
            char32_t low = 0;
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                return false;
            m_at += 2;
            if (!hex4(low) || !QChar::isLowSurrogate(low))
                return false;
            unit = QChar::surrogateToUcs4(char16_t(unit), char16_t(low));
        }
        appendUtf8(text, unit);
        return true;
    }

    // One well-formed UTF-8 sequence, copied as it is.
    bool utf8(QByteArray &text)
    {
        const uchar lead = uchar(*m_at);
        int length = 0;
        // These bounds apply to the second byte only. They refuse overlong forms such as e0 80 80
        // and, after f4, anything above U+10FFFF.
        uchar low = 0x80;
        uchar high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f; // no surrogates
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (m_end - m_at < length)
            return false;
        for (int i = 1; i < length; ++i) {
            const uchar c = uchar(m_at[i]);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xbf))
                return false;
        }
        text.append(m_at, length);
        m_at += length;
        return true;
    }

    static void appendUtf8(QByteArray &text, char32_t code)
    {
        if (code < 0x80) {
            text.append(char(code));
        } else if (code < 0x800) {
            text.append(char(0xc0 | (code >> 6)));
            text.append(char(0x80 | (code & 0x3f)));
        } else if (code < 0x10000) {
            text.append(char(0xe0 | (code >> 12)));
            text.append(char(0x80 | ((code >> 6) & 0x3f)));
            text.append(char(0x80 | (code & 0x3f)));
        } else {
            text.append(char(0xf0 | (code >> 18)));
            text.append(char(0x80 | ((code >> 12) & 0x3f)));
            text.append(char(0x80 | ((code >> 6) & 0x3f)));
            text.append(char(0x80 | (code & 0x3f)));
        }
    }

    const char *m_at;
    const char *m_end;
};

} // namespace

// Returns true only for an object with exactly these two members in this order. On false, text may
// hold part of the delta and must not be used. As text is emptied first, data must not point into
// it.
bool readPlainDelta(QByteArrayView data, QByteArray &text)
{
    text.resize(0); // keeps the capacity for the next delta
    PlainScanner scanner(data);
    // The form a server writes, tested at once; any other spacing token by token.
    constexpr QByteArrayView compact = R"({"type":"response.output_text.delta","delta":)";
    if (data.startsWith(compact)) {
        scanner.skip(compact.size());
        // A failure here needs no second try below, since the slower path would meet the same
        // tokens.
        return scanner.string(text) && scanner.token("}") && scanner.atEnd();
    }
    return scanner.token("{") && scanner.token("\"type\"") && scanner.token(":")
        && scanner.token("\"response.output_text.delta\"") && scanner.token(",")
        && scanner.token("\"delta\"") && scanner.token(":") && scanner.string(text)
        && scanner.token("}") && scanner.atEnd();
}

} // namespace Core
