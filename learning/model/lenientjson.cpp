#include "learning/model/lenientjson.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace Learning {

qint64 readInteger(const QJsonValue &value, qint64 fallback, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (std::isnan(number))
        return fallback;
    // Compare as doubles first so huge values never overflow the conversion.
    if (number <= double(low))
        return low;
    if (number >= double(high))
        return high;
    return qint64(std::trunc(number));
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
    return !text.trimmed().isEmpty() && text.size() <= maxUnits && !text.contains(QChar(0));
}

bool validDate(const QString &text)
{
    if (text.size() != 10)
        return false;
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

} // namespace Learning
