#include "core/eventstream.h"

#include <QJsonDocument>
#include <QList>

namespace Core {

void EventStream::append(const QByteArray &bytes)
{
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
        if (cr + 1 == bytes.size()) {
            m_carriageReturn = true;
            return;
        }
        if (bytes.at(cr + 1) != '\n')
            m_buffer.append('\r');
        from = cr + 1;
    }
}

std::optional<QJsonObject> EventStream::next()
{
    for (;;) {
        const qsizetype blank = m_buffer.indexOf("\n\n", qMax(m_scanned, m_start));
        if (blank < 0) {
            // The last byte may be the first half of a blank line.
            m_scanned = qMax(m_start, m_buffer.size() - 1);
            return std::nullopt;
        }
        const QByteArrayView event(m_buffer.constData() + m_start, blank - m_start);
        m_start = blank + 2;
        m_scanned = m_start;
        if (std::optional<QJsonObject> data = eventData(event))
            return data;
    }
}

qsizetype EventStream::pending() const
{
    return m_buffer.size() - m_start + (m_carriageReturn ? 1 : 0);
}

void EventStream::clear()
{
    m_buffer.clear();
    m_start = 0;
    m_scanned = 0;
    m_carriageReturn = false;
}

void EventStream::compact()
{
    // Dropping handled events only once they make up half the buffer keeps the
    // copying linear in the size of the stream.
    if (m_start == 0 || m_start < m_buffer.size() / 2)
        return;
    m_buffer.remove(0, m_start);
    m_scanned -= m_start;
    m_start = 0;
}

std::optional<QJsonObject> eventData(QByteArrayView event)
{
    // The usual event has one data line: it is read where it lies, uncopied.
    QByteArrayView single;
    QByteArray data;
    int lines = 0;
    qsizetype from = 0;
    while (from <= event.size()) {
        qsizetype end = event.indexOf('\n', from);
        if (end < 0)
            end = event.size();
        const QByteArrayView line = event.sliced(from, end - from);
        if (line.startsWith("data:")) {
            const QByteArrayView value = line.sliced(5).trimmed();
            if (++lines == 1) {
                single = value;
            } else {
                if (lines == 2)
                    data.append(single);
                data.append('\n');
                data.append(value);
            }
        }
        from = end + 1;
    }
    if (lines == 1)
        data = QByteArray::fromRawData(single.data(), single.size());
    if (data.isEmpty() || data == "[DONE]")
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace Core
