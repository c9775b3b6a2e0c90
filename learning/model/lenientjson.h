#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Lenient reads shared by the learning model: a missing key or a value of the
// wrong type reads as the default, and numbers are bounded as they are read.
namespace Learning {

// Cumulative counters never grow past this.
inline constexpr qint64 kCounterCap = 100000000;

// A whole number clamped to [low, high]; fractions and non-numbers give fallback.
qint64 readInteger(const QJsonValue &value, qint64 fallback, qint64 low, qint64 high);
qint64 readInteger(const QJsonObject &object, const QString &key, qint64 fallback, qint64 low, qint64 high);

// A counter: non-negative, capped at kCounterCap.
qint64 readCounter(const QJsonObject &object, const QString &key);

double readNumber(const QJsonObject &object, const QString &key, double fallback, double low, double high);
QString readString(const QJsonObject &object, const QString &key, const QString &fallback = {});
bool readBool(const QJsonObject &object, const QString &key, bool fallback = false);
QJsonObject readObject(const QJsonObject &object, const QString &key);
QJsonArray readArray(const QJsonObject &object, const QString &key);

// A valid text field: a string, not empty after trimming, at most maxUnits
// UTF-16 code units and free of U+0000.
bool validText(const QJsonValue &value, int maxUnits);

// A local calendar day written "yyyy-MM-dd" that exists.
bool validDate(const QString &text);

// An ISO 8601 date-time, as QDateTime::fromString(text, Qt::ISODateWithMs)
// reads it; the UTC forms the model writes skip the general parser, which
// dominates checking a store of thousands of stamped records.
QDateTime readDateTime(const QString &text);

} // namespace Learning
