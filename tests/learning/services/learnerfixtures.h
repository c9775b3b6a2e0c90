/*
 * Builds learner data as JSON, wraps it in a store document and puts it on disk for a controller
 * to open. A test passes profile() through store() to writeFile(), then uses blockStore() and
 * unblockStore() on the same path to make saving fail and work again.
 */
#pragma once

#include "learning/services/learningcontroller.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// Small learner profiles and stores shared by the controller tests.
namespace LearnerFixtures {

// Callers replace single fields with insert() before storing; the goal of 5 matches its empty rest
// days.
inline QJsonObject profile(const QString &id, const QString &target = QStringLiteral("de"), int age = 30)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Ada")},
                       {QStringLiteral("age"), age}, {QStringLiteral("target"), target},
                       {QStringLiteral("level"), 0}, {QStringLiteral("interests"), QJsonArray()},
                       {QStringLiteral("explanation"), QStringLiteral("en")},
                       {QStringLiteral("words"), QJsonArray()}, {QStringLiteral("completed"), QJsonArray()},
                       {QStringLiteral("lessons"), QJsonObject()}, {QStringLiteral("xp"), 0},
                       {QStringLiteral("streak"), 0}, {QStringLiteral("weeklyGoal"), 5},
                       {QStringLiteral("restDays"), QJsonArray()}, {QStringLiteral("celebrations"), true}};
}

// The active value has to be the id of one of the profiles given.
inline QByteArray store(const QJsonArray &profiles, const QString &active)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("profiles"), profiles},
                                     {QStringLiteral("active"), active}})
        .toJson(QJsonDocument::Compact);
}

// True only if the file opened and write() took the full byte count.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty array.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the next save fail: a folder where the store file should be.
inline void blockStore(const QString &path)
{
    // The file goes first, as mkpath() cannot make a folder where a file stands.
    QFile::remove(path);
    QDir().mkpath(path);
}

// Leaves nothing at the path, so the next save starts without a file.
inline void unblockStore(const QString &path)
{
    QDir(path).removeRecursively();
}

} // namespace LearnerFixtures
