/*
 * Turns loosely typed JSON values into plain C++ values. The read functions test the type first
 * and give a fallback or an empty container on a mismatch, and the integer readers all end in one
 * function that does the range work. The text and date checks are strict instead: they report
 * false or an invalid date-time and leave the decision to the caller.
 */
#include "learning/model/lenientjson.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace Learning {

// With the range 0 to 6, a stored 9 gives 6, -2 gives 0, and 2.5 or "3" gives the fallback, which
// is itself not clamped.
qint64 readInteger(const QJsonValue &value, qint64 fallback, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // A fraction is no whole number at all, not one to round.
    if (std::isnan(number) || std::trunc(number) != number)
        return fallback;
    // Compare as doubles first so huge values never overflow the conversion.
    if (number <= double(low))
        return low;
    // The largest qint64 rounds up to 2^63 as a double, so the test has to include equality to
    // keep that value away from the cast.
    if (number >= double(high))
        return high;
    return qint64(number);
}

qint64 readInteger(const QJsonObject &object, const QString &key, qint64 fallback, qint64 low, qint64 high)
{
    return readInteger(object.value(key), fallback, low, high);
}

qint64 readCounter(const QJsonObject &object, const QString &key)
{
    return readInteger(object, key, 0, 0, kCounterCap);
}

double readNumber(const QJsonObject &object, const QString &key, double fallback, double low, double high)
{
    const QJsonValue value = object.value(key);
    // NaN has to be caught here because std::clamp would pass it through. The caller must give low
    // no greater than high.
    if (!value.isDouble() || std::isnan(value.toDouble()))
        return fallback;
    return std::clamp(value.toDouble(), low, high);
}

QString readString(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

bool readBool(const QJsonObject &object, const QString &key, bool fallback)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : fallback;
}

QJsonObject readObject(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

QJsonArray readArray(const QJsonObject &object, const QString &key)
{
    return object.value(key).toArray();
}

bool validText(const QJsonValue &value, int maxUnits)
{
    if (!value.isString())
        return false;
    const QString text = value.toString();
    // The length is that of the untrimmed text, so surrounding spaces count towards maxUnits.
    return !text.trimmed().isEmpty() && text.size() <= maxUnits && !text.contains(QChar(0));
}

bool validDate(const QString &text)
{
    if (text.size() != 10)
        return false;
    // The length alone is not enough: "2023-02-30" has ten characters but names no day.
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

QDateTime readDateTime(const QString &text)
{
    // "yyyy-MM-ddTHH:mm:ssZ" or "yyyy-MM-ddTHH:mm:ss.zzzZ"; anything else goes to Qt.
    const qsizetype size = text.size();
    // A non-digit gives -1, which as a month, day or time part makes the date or time below
    // invalid.
    const auto digits = [&text](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const auto at = [&text](qsizetype i, char16_t c) { return text.at(i).unicode() == c; };
    // The size is tested first, so the fixed positions are not read from a shorter text.
    if ((size == 20 || (size == 24 && at(19, u'.'))) && at(4, u'-') && at(7, u'-') && at(10, u'T') && at(13, u':')
        && at(16, u':') && at(size - 1, u'Z')) {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        const QTime time(digits(11, 2), digits(14, 2), digits(17, 2), size == 24 ? digits(20, 3) : 0);
        // QDate accepts negative years, so a year read as -1 must be excluded explicitly.
        if (digits(0, 4) > 0 && date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

} // namespace Learning
