/*
 * Keeps a learner's progress as plain JSON objects: each function takes a profile or record and
 * returns a new value, so a caller must keep the result, and no state stays here between calls. A
 * finished session enters through recordLearningSession, which files it in the memory, passes the
 * counts to updateLearningEvidence for the skill's band and due date, then updates activity and
 * streak. The reading functions work from what that leaves behind: the due dates steer
 * recommendActivity, the bands give practiceLevel, and tutorContext gathers both. Days are ISO
 * text throughout, and the caller passes in the current day.
 */
#include "learning/model/skillprogress.h"

#include "learning/model/coursedata.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"

#include <QJsonArray>

#include <algorithm>
#include <array>

namespace Learning {

namespace {

// Highest index used into cefrLevels(), and also the highest strength, so both run from 0 to 5.
constexpr int kTopBand = 5;
constexpr int kMaxSessionAnswers = 12;
constexpr int kRecentSessions = 32;
// Serves both as the age at which activity days are dropped and as the longest gap a streak is
// examined over, which bounds the day-by-day walk in onlyRestDaysBetween.
constexpr int kActivityDays = 370;
constexpr qint64 kActivityCap = 100000;
// Stored numbers are read within this range before their own bounds apply.
constexpr qint64 kWide = 1000000000;

const QString kSkills = QStringLiteral("skills");
const QString kBand = QStringLiteral("band");
const QString kStrength = QStringLiteral("strength");
const QString kDue = QStringLiteral("due");
const QString kLast = QStringLiteral("last");
const QString kSessions = QStringLiteral("sessions");
const QString kIndependent = QStringLiteral("independent");
const QString kAssisted = QStringLiteral("assisted");
const QString kIncorrect = QStringLiteral("incorrect");
const QString kDifficult = QStringLiteral("difficultSessions");
const QString kSuccessfulDays = QStringLiteral("successfulDays");
const QString kActivity = QStringLiteral("activity");
const QString kStreak = QStringLiteral("streak");
const QString kLastDay = QStringLiteral("lastDay");
// The value under this key differs by object: a list of skill names in a profile, a number of days
// in weeklyProgress, a true or false in a tutorContext candidate.
const QString kCompleted = QStringLiteral("completed");

// ISO text puts the year first and pads month and day, so comparing two such strings orders them
// as dates; recordActivity relies on this.
QString dayText(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// Missing or malformed text gives a null date, so callers test isValid() before comparing.
QDate readDate(const QJsonObject &object, const QString &key)
{
    const QString text = readString(object, key);
    return validDate(text) ? QDate::fromString(text, Qt::ISODate) : QDate();
}

// Two profile levels share one band: level 7 gives 7 / 2 = 3, level 10 and above give 5, and a
// negative level gives 0.
int defaultBand(const QJsonObject &profile)
{
    const qint64 level = readInteger(profile, QStringLiteral("level"), 0, -kWide, kWide);
    return int(std::clamp<qint64>(level / 2, 0, kTopBand));
}

int boundedCount(const QJsonObject &object, const QString &key)
{
    return int(readCounter(object, key));
}

// Serves evidence records and the memory's archive alike. The sum is formed in 64 bits and capped
// before it is stored, so a long history stops at kCounterCap instead of overflowing.
void addSessionCounts(QJsonObject &target, const QJsonObject &source)
{
    for (const QString &key : {kIndependent, kAssisted, kIncorrect, kSessions}) {
        const qint64 sum = qint64(boundedCount(target, key)) + boundedCount(source, key);
        target.insert(key, std::min(sum, kCounterCap));
    }
}

// Rest weekdays of the profile, indexed 1 (Monday) to 7 (Sunday).
std::array<bool, 8> restWeekdays(const QJsonObject &profile)
{
    std::array<bool, 8> rest{};
    for (const QJsonValue &value : readArray(profile, QStringLiteral("restDays"))) {
        if (!value.isDouble())
            continue;
        const double number = value.toDouble();
        // Comparing with whole weekdays drops values such as 2.5 or 9 without a range check, and a
        // repeated day changes nothing. Slot 0 stays false.
        for (int weekday = 1; weekday <= 7; ++weekday)
            rest[size_t(weekday)] = rest[size_t(weekday)] || number == weekday;
    }
    return rest;
}

bool isRestDay(const std::array<bool, 8> &rest, const QDate &date)
{
    return rest[size_t(date.dayOfWeek())];
}

// Whether every day strictly between from and to is a rest day.
bool onlyRestDaysBetween(const std::array<bool, 8> &rest, const QDate &from, const QDate &to)
{
    for (QDate date = from.addDays(1); date < to; date = date.addDays(1)) {
        if (!isRestDay(rest, date))
            return false;
    }
    return true;
}

bool holdsText(const QJsonArray &list, const QString &text)
{
    return std::any_of(list.begin(), list.end(), [&text](const QJsonValue &value) {
        return value.isString() && value.toString() == text;
    });
}

// Only the latest three successful days count; a long stored list is cut in one pass.
QJsonArray latestThree(const QJsonArray &days)
{
    if (days.size() <= 3)
        return days;
    QJsonArray kept;
    for (qsizetype index = days.size() - 3; index < days.size(); ++index)
        kept.append(days.at(index));
    return kept;
}

QJsonObject skillRecord(const QJsonObject &profile, const QString &skill)
{
    return readObject(readObject(profile, kSkills), skill);
}

// Keeps the newest kRecentSessions entries, the new one included, and folds older ones into totals
// per skill, so the memory stays bounded without losing counts. With 32 stored, one leaves; with
// 40 stored, nine leave.
QJsonObject recordMemory(QJsonObject memory, const QJsonObject &entry)
{
    const QJsonArray stored = readArray(memory, QStringLiteral("recent"));
    QJsonObject archive = readObject(memory, QStringLiteral("archive"));
    // The oldest entries beyond the window move their counters into the archive.
    const qsizetype leaving = std::max<qsizetype>(0, stored.size() + 1 - kRecentSessions);
    QJsonArray recent;
    for (qsizetype index = 0; index < stored.size(); ++index) {
        const QJsonValue value = stored.at(index);
        if (index >= leaving) {
            recent.append(value);
            continue;
        }
        const QString skill = value.toObject().value(QLatin1String("skill")).toString();
        QJsonObject counters = readObject(archive, skill);
        // Each entry written by recordLearningSession carries a session count of 1, so this same
        // addition also counts the archived sessions.
        addSessionCounts(counters, value.toObject());
        archive.insert(skill, counters);
    }
    recent.append(entry);
    memory.insert(QStringLiteral("version"), 1);
    memory.insert(QStringLiteral("recent"), recent);
    memory.insert(QStringLiteral("archive"), archive);
    return memory;
}

QJsonObject recordActivity(QJsonObject activity, const QDate &day)
{
    const QString today = dayText(day);
    // The range ends one below the cap, so adding one can't pass kActivityCap.
    const qint64 old = readInteger(activity, today, 0, 0, kActivityCap - 1);
    activity.insert(today, old + 1);
    const QString cutoff = dayText(day.addDays(-kActivityDays));
    for (auto it = activity.begin(); it != activity.end();) {
        // The day exactly kActivityDays back is kept; only earlier keys go. erase returns the next
        // entry, so the iterator moves on only in the other branch.
        if (it.key() < cutoff)
            it = activity.erase(it);
        else
            ++it;
    }
    return activity;
}

// The streak after a practice day, or -1 when streak and last day stay as they are.
int nextStreak(const QJsonObject &profile, const QDate &day)
{
    const QDate last = readDate(profile, kLastDay);
    // A second session on the same day, or one dated before the last, must not count again or move
    // the last day back.
    if (last.isValid() && last >= day)
        return -1;
    if (!last.isValid() || last.daysTo(day) > kActivityDays)
        return 1;
    // With Saturday and Sunday as rest days, practice on Friday and then Monday continues the
    // streak. Without them the missed Saturday restarts it at 1.
    if (!onlyRestDaysBetween(restWeekdays(profile), last, day))
        return 1;
    return int(std::min<qint64>(qint64(boundedCount(profile, kStreak)) + 1, kCounterCap));
}

} // namespace

QString practiceLevel(const QJsonObject &profile, const QString &skill)
{
    const qint64 band = readInteger(skillRecord(profile, skill), kBand, defaultBand(profile), 0, kTopBand);
    return cefrLevels().at(band);
}

QJsonObject updateLearningEvidence(QJsonObject record, int defaultBand, int minimumBand, const QString &level,
                                   int independent, int assisted, int incorrect, const QDate &day)
{
    const qint64 total = qint64(independent) + assisted + incorrect;
    // Counts that can't come from one session leave the record wholly unchanged, before any field
    // is written.
    if (independent < 0 || assisted < 0 || incorrect < 0 || total < 1 || total > kMaxSessionAnswers
        || !day.isValid())
        return record;
    const qint64 i = independent;

    const int floorBand = std::clamp(minimumBand, 0, kTopBand);
    const qint64 fallbackBand = std::max(floorBand, std::min(defaultBand, kTopBand));
    // A stored band below the floor is lifted to it: with minimumBand 2 and a stored 1, the band
    // becomes 2.
    const int band = int(std::max<qint64>(floorBand, readInteger(record, kBand, fallbackBand, -kWide, kTopBand)));
    record.insert(kBand, band);
    addSessionCounts(record, QJsonObject{{kSessions, 1}, {kIndependent, independent},
                                         {kAssisted, assisted}, {kIncorrect, incorrect}});
    record.insert(kLast, dayText(day));
    // Practice at another level than the skill's band counts in the totals and the last day, but
    // says nothing about this band, so schedule and band stay.
    if (level != cefrLevels().at(band))
        return record;

    // Below three quarters unaided is a difficult session, tested in whole numbers to avoid
    // rounding: 8 of 12 gives 32 < 36 and is difficult, 9 of 12 gives 36 < 36 and is not. Assisted
    // answers weigh like incorrect ones here.
    if (4 * i < 3 * total) {
        const qint64 oldDifficult = readInteger(record, kDifficult, 0, 0, 2);
        const qint64 difficult = oldDifficult < 1 ? oldDifficult + 1 : 2;
        record.insert(kStrength, 0);
        record.insert(kDue, dayText(day.addDays(1)));
        record.insert(kDifficult, difficult);
        record.insert(kSuccessfulDays, QJsonArray());
        // The band falls only when this session is under half unaided and a difficult one came
        // before it since the last reset. With 6 of 12 the band stays and the count remains 2, so
        // a later session under half lowers it.
        if (2 * i < total && difficult >= 2) {
            record.insert(kBand, std::max(floorBand, band - 1));
            record.insert(kDifficult, 0);
        }
        return record;
    }

    // A good session ahead of its due date changes neither strength nor schedule, so repeating a
    // skill within a day can't stretch its intervals. It also leaves the difficult count standing.
    const QDate due = readDate(record, kDue);
    if (due.isValid() && due > day)
        return record;

    // Indexed by the strength before this session, so it needs one entry for each strength from 0
    // to 5. Strength 2 sets the next review 7 days on and becomes 3; strength 5 stays 5 and
    // repeats 60 days.
    static constexpr std::array<int, 6> intervalDays = {1, 3, 7, 14, 30, 60};
    const int strength = int(readInteger(record, kStrength, 0, 0, kTopBand));
    record.insert(kStrength, std::min(strength, 4) + 1);
    record.insert(kDue, dayText(day.addDays(intervalDays[size_t(strength)])));
    record.insert(kDifficult, 0);

    QJsonArray days = readArray(record, kSuccessfulDays);
    // A successful day needs nine tenths unaided: 11 of 12 gives 110 >= 108, 10 of 12 gives only
    // 100. With fewer than ten answers, all must be unaided. A good session below this mark leaves
    // the earlier successful days in place.
    if (10 * i >= 9 * total && !holdsText(days, dayText(day)))
        days.append(dayText(day));
    days = latestThree(days);
    // Three successful days raise the band and start its schedule afresh. From an empty record the
    // soonest are day 1, day 2 and day 5, as the intervals of 1 and 3 days must pass between them.
    // The top band just keeps its latest three days.
    if (days.size() == 3 && band <= 4) {
        record.insert(kBand, band + 1);
        record.insert(kStrength, 0);
        record.insert(kDue, dayText(day.addDays(1)));
        days = QJsonArray();
    }
    record.insert(kSuccessfulDays, days);
    return record;
}

int learningStreak(const QJsonObject &profile, const QDate &day)
{
    // The day asked about is not itself tested, so a streak that reached yesterday still stands
    // before today's practice. Nothing is written; the stored streak is merely read as 0 once
    // broken.
    const QDate last = readDate(profile, kLastDay);
    if (!last.isValid() || !day.isValid() || last > day || last.daysTo(day) > kActivityDays)
        return 0;
    if (!onlyRestDaysBetween(restWeekdays(profile), last, day))
        return 0;
    return boundedCount(profile, kStreak);
}

QJsonObject recordLearningSession(QJsonObject profile, const QString &skill, const QString &level,
                                  int independent, int assisted, int incorrect, const QDate &day)
{
    // Each count is clamped by itself, then the sum is checked: 20 unaided answers alone become 12
    // and are recorded, while 8, 3 and 2 make 13 and leave the profile as it was.
    const int i = std::clamp(independent, 0, kMaxSessionAnswers);
    const int a = std::clamp(assisted, 0, kMaxSessionAnswers);
    const int w = std::clamp(incorrect, 0, kMaxSessionAnswers);
    const int total = i + a + w;
    if (total < 1 || total > kMaxSessionAnswers || !day.isValid())
        return profile;

    const QJsonObject entry{{QStringLiteral("skill"), skill}, {QStringLiteral("level"), level},
                            {QStringLiteral("day"), dayText(day)}, {kIndependent, i},
                            {kAssisted, a}, {kIncorrect, w}, {kSessions, 1}};
    profile.insert(QStringLiteral("memory"), recordMemory(readObject(profile, QStringLiteral("memory")), entry));

    // Sessions of other skills are remembered above but get no evidence record, and so no due
    // date.
    if (curriculumSkills().contains(skill)) {
        QJsonObject skills = readObject(profile, kSkills);
        skills.insert(skill, updateLearningEvidence(readObject(skills, skill), defaultBand(profile), 0, level,
                                                    i, a, w, day));
        profile.insert(kSkills, skills);
    }

    // A session without one unaided answer counts neither as activity nor towards the streak.
    if (i >= 1) {
        profile.insert(kActivity, recordActivity(readObject(profile, kActivity), day));
        // Must be worked out before the last day is overwritten below, since it measures the gap
        // from the stored one.
        const int streak = nextStreak(profile, day);
        if (streak >= 0) {
            profile.insert(kStreak, streak);
            profile.insert(kLastDay, dayText(day));
        }
    }
    return profile;
}

QJsonObject recommendActivity(const QJsonObject &profile, const QDate &day)
{
    const QJsonArray completed = readArray(profile, kCompleted);
    const QStringList &skills = curriculumSkills();

    QString chosen;
    QDate earliest;
    for (const QString &skill : skills) {
        const QDate due = readDate(skillRecord(profile, skill), kDue);
        // Only completed skills come up for review. The strict comparison leaves a tie with the
        // skill earlier in the path.
        if (holdsText(completed, skill) && due.isValid() && due <= day && (chosen.isEmpty() || due < earliest)) {
            chosen = skill;
            earliest = due;
        }
    }
    QString reason = QStringLiteral("review");
    if (chosen.isEmpty()) {
        // With nothing due, the first uncompleted skill in path order follows, even if later ones
        // are already done.
        const auto next = std::find_if(skills.begin(), skills.end(), [&completed](const QString &skill) {
            return !holdsText(completed, skill);
        });
        chosen = next != skills.end() ? *next : QStringLiteral("challenge");
        // A skill found above is uncompleted and gives "next", so "refresh" arises only when the
        // whole path is done and "challenge" itself is listed as completed.
        reason = holdsText(completed, chosen) ? QStringLiteral("refresh") : QStringLiteral("next");
    }
    return QJsonObject{{QStringLiteral("skill"), chosen},
                       {QStringLiteral("reason"), reason},
                       {QStringLiteral("level"), practiceLevel(profile, chosen)}};
}

QJsonObject weeklyProgress(const QJsonObject &profile, const QDate &day)
{
    const QJsonObject activity = readObject(profile, kActivity);
    const std::array<bool, 8> rest = restWeekdays(profile);
    QJsonArray days;
    int practised = 0;
    if (day.isValid()) {
        // Qt numbers Monday 1 to Sunday 7, so a Thursday goes back 1 - 4 = -3 days. An invalid day
        // skips the week and leaves an empty list.
        const QDate monday = day.addDays(1 - day.dayOfWeek());
        for (int k = 0; k < 7; ++k) {
            const QDate date = monday.addDays(k);
            const qint64 sessions = readInteger(activity, dayText(date), 0, 0, kActivityCap);
            if (sessions > 0)
                ++practised;
            days.append(QJsonObject{{QStringLiteral("day"), k + 1},
                                    {QStringLiteral("date"), dayText(date)},
                                    {QStringLiteral("dayOfMonth"), date.day()},
                                    {QStringLiteral("sessions"), sessions},
                                    {QStringLiteral("rest"), isRestDay(rest, date)},
                                    {QStringLiteral("today"), date == day}});
        }
    }
    return QJsonObject{{QStringLiteral("days"), days},
                       {kCompleted, practised},
                       {QStringLiteral("goal"), readInteger(profile, QStringLiteral("weeklyGoal"), 5, 1, 7)}};
}

QJsonObject tutorContext(const QJsonObject &profile, const QDate &day)
{
    // A profile without an age is treated as 18 and so as an adult; 12 is still a child, 13 to 17
    // a teen.
    const qint64 age = readInteger(profile, QStringLiteral("age"), 18, -kWide, kWide);
    const QString ageBand = age < 13 ? QStringLiteral("child") : age < 18 ? QStringLiteral("teen")
                                                                          : QStringLiteral("adult");
    QJsonArray interests;
    for (const QJsonValue &value : readArray(profile, QStringLiteral("interests"))) {
        // Keeps only known topics, each once and in the learner's order, so free text in the
        // profile doesn't reach the context.
        if (value.isString() && interestTopics().contains(value.toString()) && !interests.contains(value))
            interests.append(value);
    }

    const QJsonArray completed = readArray(profile, kCompleted);
    QJsonArray candidates;
    QString previous;
    for (const QString &skill : curriculumSkills()) {
        // Stops after the first uncompleted skill: with the first two of the path completed, the
        // candidates are those two and the third. Checking just the one before is enough, since
        // the loop gets no further past a gap.
        if (!previous.isEmpty() && !holdsText(completed, previous))
            break;
        const QJsonObject record = skillRecord(profile, skill);
        candidates.append(QJsonObject{{QStringLiteral("skill"), skill},
                                      {QStringLiteral("level"), practiceLevel(profile, skill)},
                                      {kCompleted, holdsText(completed, skill)},
                                      {kIndependent, boundedCount(record, kIndependent)},
                                      {kAssisted, boundedCount(record, kAssisted)},
                                      {kIncorrect, boundedCount(record, kIncorrect)}});
        previous = skill;
    }

    return QJsonObject{{QStringLiteral("version"), 1},
                       {QStringLiteral("target"), readString(profile, QStringLiteral("target"))},
                       {QStringLiteral("ageBand"), ageBand},
                       {QStringLiteral("interests"), interests},
                       {QStringLiteral("candidates"), candidates},
                       {QStringLiteral("suggested"), recommendActivity(profile, day)}};
}

} // namespace Learning
