/*
 * Follows a growing JSON object and keeps the decoded value of its "translation" member current
 * after each delta. append stores the bytes, looks for the direction in the part before the
 * translation name, then resumes a state machine at the saved offset. Once the machine is inside
 * the translation value, whole units are decoded and added to the text. Positions are kept between
 * calls as offsets, not pointers, because the buffer may move when it grows.
 */
#include "core/partialreader.h"

#include "core/streamreaders.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Core {

namespace {

const QByteArray singularName = QByteArrayLiteral("\"translation\"");
const QByteArray pluralName = QByteArrayLiteral("\"translations\"");

// Leaves unescaping to Qt's JSON parser by wrapping the units as the single string of an array,
// which is what the four extra bytes are for. The range must hold whole units: half an escape
// would make the parser refuse all of it.
std::optional<QString> decodeUnits(QByteArrayView units)
{
    QByteArray wrapped;
    wrapped.reserve(units.size() + 4);
    wrapped.append("[\"");
    wrapped.append(units);
    wrapped.append("\"]");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array().at(0).toString();
}

// Looks for the first occurrence of a needle in bytes not searched before.
void search(const QByteArray &haystack, const QByteArray &needle, qsizetype &searched,
            qsizetype &found)
{
    if (found >= 0)
        return;
    // Steps back by one byte less than the needle, so that a name split between two deltas is
    // still found. With the 13 bytes of the quoted singular name and 20 bytes already searched,
    // the next search starts at 8.
    const qsizetype from = qMax<qsizetype>(0, searched - needle.size() + 1);
    found = haystack.indexOf(needle, from);
    searched = haystack.size();
}

} // namespace

void PartialReader::append(QByteArrayView delta)
{
    if (delta.isEmpty())
        return;
    m_output.append(delta);
    findDirection();
    scan();
}

void PartialReader::clear()
{
    *this = PartialReader();
}

const QString &PartialReader::translation() const
{
    static const QString none;
    if (m_scan != Scan::Translation && m_scan != Scan::Finished)
        return none;
    if (m_broken && !m_brokenTailEscapes)
        return none;
    return m_text;
}

void PartialReader::findDirection()
{
    const bool hadSingular = m_singular >= 0;
    const bool hadPlural = m_plural >= 0;
    search(m_output, singularName, m_singularSearched, m_singular);
    // The singular name takes precedence: the plural is looked for only while the singular is
    // absent, and a singular found later replaces the direction. The closing quote in the needle
    // keeps the singular from matching inside the plural.
    if (m_singular < 0)
        search(m_output, pluralName, m_pluralSearched, m_plural);
    // The head is fixed once its end is found; it changes at most twice.
    if (m_singular >= 0 && !hadSingular)
        m_direction = directionHead(QByteArrayView(m_output).first(m_singular));
    else if (m_singular < 0 && m_plural >= 0 && !hadPlural)
        m_direction = directionHead(QByteArrayView(m_output).first(m_plural));
}

// Each state consumes what it can, stores its progress in m_at and returns when the bytes run out,
// so the next delta continues in the same state. GaveUp and Finished are left only through
// clear().
void PartialReader::scan()
{
    const char *const begin = m_output.constData();
    const char *const end = begin + m_output.size();
    for (;;) {
        const char *at = begin + m_at;
        switch (m_scan) {
        case Scan::Brace: {
            const qsizetype brace = m_output.indexOf('{', m_at);
            if (brace < 0) {
                m_at = m_output.size();
                return;
            }
            m_at = brace + 1;
            m_scan = Scan::Member;
            break;
        }
        case Scan::Member:
            while (at < end && outputSeparator(*at))
                ++at;
            m_at = at - begin;
            if (at == end)
                return;
            if (*at != '"') {
                m_scan = Scan::GaveUp;
                return;
            }
            // Remembers the position of the opening quote itself, because the name is decoded
            // later together with both its quotes.
            m_nameStart = m_at++;
            m_scan = Scan::Name;
            break;
        case Scan::Name: {
            while (at < end && *at != '"') {
                if (*at == '\\') {
                    // A backslash at the very end of the buffer is left unread. Skipping it would
                    // make the next delta's first byte, perhaps an escaped quote, look like the
                    // end of the name.
                    if (end - at < 2)
                        break;
                    ++at;
                }
                ++at;
            }
            m_at = at - begin;
            if (at == end || *at != '"')
                return;
            ++m_at;
            const std::optional<QString> name =
                decodeMemberName(QByteArrayView(begin + m_nameStart, begin + m_at));
            if (!name) {
                m_scan = Scan::GaveUp;
                return;
            }
            m_translationMember = *name == QLatin1String("translation");
            m_scan = Scan::Colon;
            break;
        }
        case Scan::Colon:
        case Scan::ValueQuote: {
            while (at < end && outputSeparator(*at))
                ++at;
            m_at = at - begin;
            if (at == end)
                return;
            // Both states wait for one fixed character. A member whose value does not start with a
            // quote, such as a number or an array, therefore ends the scan.
            const char wanted = m_scan == Scan::Colon ? ':' : '"';
            if (*at != wanted) {
                m_scan = Scan::GaveUp;
                return;
            }
            ++m_at;
            if (m_scan == Scan::Colon)
                m_scan = Scan::ValueQuote;
            else
                m_scan = m_translationMember ? Scan::Translation : Scan::Value;
            break;
        }
        case Scan::Value:
            while (at < end && *at != '"') {
                // Moving by whole units keeps an escaped quote from ending the value. A unit that
                // is not complete yet stays unread until more bytes arrive.
                const qsizetype length = outputUnitLength(at, end);
                if (end - at < length)
                    break;
                at += length;
            }
            m_at = at - begin;
            if (at == end || *at != '"')
                return;
            ++m_at;
            m_scan = Scan::Member;
            break;
        case Scan::Translation:
            scanTranslation();
            return;
        case Scan::Finished:
        case Scan::GaveUp:
            return;
        }
    }
}

void PartialReader::scanTranslation()
{
    const char *const begin = m_output.constData();
    const char *const end = begin + m_output.size();
    const char *at = begin + m_at;
    while (at < end && *at != '"') {
        const qsizetype length = outputUnitLength(at, end);
        if (end - at < length)
            break;
        at += length;
    }
    // m_at stops at a unit boundary, so takeUnits gets each unit exactly once and never a partial
    // one. The closing quote is not consumed; it only switches the state.
    const qsizetype from = m_at;
    m_at = at - begin;
    takeUnits(from, m_at);
    if (at < end && *at == '"')
        m_scan = Scan::Finished;
}

void PartialReader::takeUnits(qsizetype from, qsizetype to)
{
    if (from == to)
        return;
    const char *const begin = m_output.constData();
    const char *const end = begin + to;
    if (m_broken) {
        // Only a run of \u escapes after the broken unit lets the text before it
        // stand; anything else empties the translation for good.
        for (const char *at = begin + from; at < end && m_brokenTailEscapes;) {
            const qsizetype length = outputUnitLength(at, end);
            m_brokenTailEscapes = at[0] == '\\' && at[1] == 'u';
            at += length;
        }
        return;
    }
    // The usual case decodes the whole new run in one parse; the loop below is needed only when
    // that parse fails.
    if (const std::optional<QString> text = decodeUnits(QByteArrayView(begin + from, end))) {
        appendDecoded(*text);
        return;
    }
    // Some unit does not decode: keep the units before it, one by one.
    for (const char *at = begin + from; at < end;) {
        const qsizetype length = outputUnitLength(at, end);
        const QByteArrayView unit(at, length);
        if (m_broken) {
            m_brokenTailEscapes = m_brokenTailEscapes && unit.startsWith("\\u");
        } else if (const std::optional<QString> text = decodeUnits(unit)) {
            appendDecoded(*text);
        } else {
            m_broken = true;
            m_brokenTailEscapes = unit.startsWith("\\u");
        }
        at += length;
    }
}

void PartialReader::appendDecoded(const QString &text)
{
    if (text.isEmpty())
        return;
    if (m_holding) {
        m_text.append(m_heldSurrogate);
        m_holding = false;
    }
    // A high surrogate at the end is held back until more text comes, so the reader is not shown
    // half a character. If one piece ends in D83D and the next starts with DE00, the first shows
    // nothing of the pair and the second adds both halves.
    if (text.back().isHighSurrogate()) {
        m_text.append(QStringView(text).chopped(1));
        m_heldSurrogate = text.back();
        m_holding = true;
    } else {
        m_text.append(text);
    }
}

} // namespace Core
