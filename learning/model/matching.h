#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace Learning {

// The usable pairs of words, best first (new, due and recently missed pairs
// before the rest), without empty, over-long or duplicate pairs; at most 40.
QJsonArray matchingSelection(const QJsonArray &words, const QDateTime &now);

// A recognition record after one round with the given number of mistakes;
// the record unchanged for a count outside 0..100000 or an invalid time.
QJsonObject recordRecognition(QJsonObject record, int mistakes, const QDateTime &now);

bool validRecognition(const QJsonValue &value);
// The recognition records of the profile's words and course units.
bool validMatchingState(const QJsonObject &profile);

// One matching game: rounds of at most four pairs, two card columns per round
// and the learner's choices. A plain value; nothing of it is stored.
class MatchingGame
{
public:
    bool start(const QJsonArray &pairs, bool reverse);
    void prepare();
    bool select(bool right, const QString &id);
    bool roundComplete() const;
    bool finalRound() const;
    bool advance();
    QJsonArray roundResults() const;
    QJsonObject state() const;

    QJsonArray plan;
    QStringList leftOrder;
    QStringList rightOrder;
    QSet<QString> matchedIds;
    QHash<QString, int> roundMistakes;
    QString selectedLeft;
    QString selectedRight;
    QString feedbackCode;
    int roundStart = 0;
    int roundNumber = 0;
    int cleanCount = 0;
    int pairsPerRound = 0;
    int pairCount = 0;
    bool reversed = false;
};

} // namespace Learning
