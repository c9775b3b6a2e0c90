/*
 * Works out the level a course unit is practised at and whether it counts as done, builds the
 * request for a new lesson, checks a lesson against its request, and falls back to an offline
 * lesson made from the curriculum's samples. Results are derived from the profile passed in, which
 * is not changed here; the one piece of shared state is the mutex-guarded cache of starters. The
 * level is the base: completion, requests and reuse of a stored lesson all depend on it. Done
 * units then supply the review concepts of later requests.
 */
#include "learning/model/courselessons.h"

#include "core/text.h"
#include "learning/model/coursedata.h"
#include "learning/model/lenientjson.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/skillprogress.h"
#include "learning/model/writinganalysis.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <utility>

namespace Learning {
namespace {

// Has the same value as the limit validCourseState puts on stored generation counts, so a count
// accepted there can be read back here. Change both together.
constexpr qint64 kGenerationCap = 1000000;
// Generation counts wrap at this number, so a request's round stays within 0 to 31: 31 generations
// give round 31, 32 give round 0 again.
constexpr int kRounds = 32;

QString text(const QJsonObject &object, const char *key)
{
    return readString(object, QLatin1String(key));
}

QJsonObject conceptRecords(const QJsonObject &profile)
{
    return readObject(readObject(profile, QStringLiteral("course")), QStringLiteral("concepts"));
}

bool containsText(const QJsonArray &array, const QString &value)
{
    return array.contains(QJsonValue(value));
}

// The stored course lesson of a unit and the request it answered, when both name
// the unit, the learner's target and the given level.
bool storedLessonMatches(const QJsonObject &profile, const QString &unitId, const QString &level,
                         const QJsonObject &lesson, const QJsonObject &request)
{
    return lesson.value(QLatin1String("unit")) == QJsonValue(unitId)
        && request.value(QLatin1String("unit")) == QJsonValue(unitId)
        && request.value(QLatin1String("target")) == profile.value(QLatin1String("target"))
        && request.value(QLatin1String("level")) == QJsonValue(level)
        && lesson.value(QLatin1String("level")) == QJsonValue(level);
}

// Keeps the profile's own order, because courseRequest picks a topic by index. Entries that are
// not strings, unknown topics and repeats are dropped, so the result can be empty.
QStringList interestTopicsOf(const QJsonObject &profile)
{
    QStringList topics;
    for (const QJsonValue &value : readArray(profile, QStringLiteral("interests"))) {
        const QString topic = value.toString();
        if (value.isString() && interestTopics().contains(topic) && !topics.contains(topic))
            topics.append(topic);
    }
    return topics;
}

// Picks up to two concepts to repeat from done units that come before this one in the curriculum.
// Concepts the unit teaches itself are left out, so review and focus do not overlap in a request.
QStringList reviewConcepts(const QJsonObject &profile, const QJsonObject &unit, const QJsonObject &records)
{
    const QSet<QString> done = completedCourseUnits(profile);
    const QString unitId = text(unit, "id");
    const QJsonArray ownConcepts = readArray(unit, QStringLiteral("concepts"));
    QJsonArray collected;
    for (const QJsonValue &value : readArray(curriculum(), QStringLiteral("units"))) {
        const QJsonObject earlier = value.toObject();
        // The walk stops at the unit itself, so later units give nothing to review even when they
        // are done.
        if (earlier.value(QLatin1String("id")) == QJsonValue(unitId))
            break;
        if (!done.contains(text(earlier, "id")))
            continue;
        for (const QJsonValue &conceptValue : readArray(earlier, QStringLiteral("concepts"))) {
            const QString conceptId = conceptValue.toString();
            if (!conceptValue.isString() || ownConcepts.contains(conceptValue) || collected.contains(conceptValue))
                continue;
            // Without recent answers a concept would rank as -1 and push ahead of those known to
            // be weak, so here it is left out altogether.
            if (!readArray(records.value(conceptId).toObject(), QStringLiteral("recent")).isEmpty())
                collected.append(conceptId);
        }
    }
    return rankConcepts(collected, records).mid(0, 2);
}

// Chooses how much help the lesson gives, the first matching rule winning. One shaky focus concept
// is enough for "guided", whatever the unit's strength; after that come a first session at A1, and
// then the stored strength, where 3 to 5 give "challenge".
QString support(const QJsonObject &profile, const QString &unitId, const QStringList &focus,
                const QJsonObject &records, const QString &skillLevel)
{
    for (const QString &conceptId : focus) {
        const double share = independentShare(records.value(conceptId).toObject());
        // A share of -1 means no recent answers and says nothing about weakness, so it is passed
        // over. With eight recent answers, 5 unaided give 0.625 and lead to "guided", while 6 give
        // exactly 0.75 and do not.
        if (share >= 0 && share < 0.75)
            return QStringLiteral("guided");
    }
    const QJsonObject record = courseUnitRecord(profile, unitId);
    if (readInteger(record, QStringLiteral("sessions"), 0, 0, kCounterCap) == 0 && skillLevel == QLatin1String("A1"))
        return QStringLiteral("guided");
    return readInteger(record, QStringLiteral("strength"), 0, 0, 5) > 2 ? QStringLiteral("challenge")
                                                                         : QStringLiteral("balanced");
}

// The other right answers the course lists for a sample in the answer's
// language, after those already accepted and within what a lesson record holds.
void appendListedAnswers(QJsonArray &accepted, const QJsonObject &sample, const QString &language,
                         const QString &answer)
{
    for (const QJsonValue &value : readArray(readObject(sample, QStringLiteral("accepted")), language)) {
        if (accepted.size() >= kMaxAccepted)
            break;
        const QString listed = value.toString();
        if (value.isString() && !listed.trimmed().isEmpty() && listed != answer && !accepted.contains(value))
            accepted.append(listed);
    }
}

// Fills in a complete "write" exercise first and then turns it into another type where the sample
// and its index i allow. With samples of several words and no pictures, the types run choice,
// tiles, write, choice, tiles, write. With pictures throughout, they run picture, tiles, picture,
// choice, picture, write.
QJsonObject starterExercise(const QJsonArray &samples, qsizetype i, bool germanTarget, bool germanExplanations,
                            const QJsonObject &concepts)
{
    const QString answerKey = germanTarget ? QStringLiteral("de") : QStringLiteral("en");
    const QString sourceKey = germanTarget ? QStringLiteral("en") : QStringLiteral("de");
    const QString explanationKey = germanExplanations ? QStringLiteral("de") : QStringLiteral("en");
    const QJsonObject sample = samples.at(i).toObject();
    const QString answer = readString(sample, answerKey);
    const QString conceptId = text(sample, "concept");

    QJsonObject exercise;
    exercise.insert(QStringLiteral("type"), QStringLiteral("write"));
    exercise.insert(QStringLiteral("concept"), conceptId);
    exercise.insert(QStringLiteral("answer"), answer);
    exercise.insert(QStringLiteral("options"), QJsonArray());

    QJsonArray accepted;
    appendListedAnswers(accepted, sample, answerKey, answer);
    exercise.insert(QStringLiteral("accepted"), accepted);

    QString instruction;
    if (germanExplanations)
        instruction = germanTarget ? QStringLiteral("Übersetze ins Deutsche: ") : QStringLiteral("Übersetze ins Englische: ");
    else
        instruction = germanTarget ? QStringLiteral("Translate into German: ") : QStringLiteral("Translate into English: ");
    exercise.insert(QStringLiteral("prompt"), QString(instruction + readString(sample, sourceKey)));

    const QString firstLetter = Core::first(answer, 1);
    exercise.insert(QStringLiteral("hint"),
                    germanExplanations ? QStringLiteral("Der erste Buchstabe ist „%1“.").arg(firstLetter)
                                       : QStringLiteral("The first letter is “%1”.").arg(firstLetter));

    // Notes are looked up by the full target code "en-US", while the samples use the plain key
    // "en".
    const QString note = courseNote(readObject(readObject(concepts, conceptId), QStringLiteral("notes")),
                                    germanTarget ? QStringLiteral("de") : QStringLiteral("en-US"), explanationKey);
    // The order is English first and German second whichever language is being learned.
    QString explanation = text(sample, "en") + QStringLiteral(" = ") + text(sample, "de");
    if (!note.isEmpty())
        explanation += QLatin1Char('\n') + note;
    exercise.insert(QStringLiteral("explanation"), explanation);

    const QString picture = text(sample, "picture");
    const qsizetype n = samples.size();
    // Pictures are tried before the other types, so at an even index a sample with a picture does
    // not reach the tiles or choice rules below.
    if (!picture.isEmpty() && i % 2 == 0) {
        // The right picture comes first and up to three others follow in the order of
        // pictureNames(); no shuffling happens at this point.
        QJsonArray options{picture};
        for (const QString &name : pictureNames()) {
            if (options.size() == 4)
                break;
            if (name != picture)
                options.append(name);
        }
        exercise.insert(QStringLiteral("type"), QStringLiteral("picture"));
        exercise.insert(QStringLiteral("answer"), picture);
        exercise.insert(QStringLiteral("options"), options);
        // The answer is now a picture name, so the text alternatives collected for the written
        // form no longer apply and are cleared.
        exercise.insert(QStringLiteral("accepted"), QJsonArray());
        exercise.insert(QStringLiteral("prompt"), germanExplanations
                                                      ? QStringLiteral("Welches Bild zeigt „%1“?").arg(answer)
                                                      : QStringLiteral("Which picture shows “%1”? ").arg(answer));
        exercise.insert(QStringLiteral("hint"), germanExplanations
                                                    ? QStringLiteral("Du suchst ein Tier oder einen Gegenstand.")
                                                    : QStringLiteral("Look for an animal or an everyday object."));
        return exercise;
    }
    const QStringList words = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word cannot be put in order, so such a sample stays a "write" exercise. The tiles
    // are stored in the order of the answer.
    if (i % 3 == 1 && words.size() > 1) {
        exercise.insert(QStringLiteral("type"), QStringLiteral("tiles"));
        exercise.insert(QStringLiteral("options"), QJsonArray::fromStringList(words));
    } else if (i % 3 == 0) {
        QJsonArray options{answer};
        // Wrong options come from the samples that follow, wrapping round at the end: with i = 6
        // and n = 8 they are samples 7, 0 and 1. As m stays below n, the sample does not meet
        // itself. Equal answers are skipped, so a small unit may offer fewer than four options.
        for (qsizetype m = 1; m < n && options.size() < 4; ++m) {
            const QJsonValue other = samples.at((i + m) % n).toObject().value(answerKey);
            if (!options.contains(other))
                options.append(other);
        }
        exercise.insert(QStringLiteral("type"), QStringLiteral("choice"));
        exercise.insert(QStringLiteral("options"), options);
    }
    return exercise;
}

} // namespace

QJsonObject courseUnitRecord(const QJsonObject &profile, const QString &unitId)
{
    return readObject(readObject(readObject(profile, QStringLiteral("course")), QStringLiteral("units")), unitId);
}

QString courseUnitLevel(const QJsonObject &profile, const QJsonObject &unit)
{
    // levelBand is negative for a level it does not know. Raising that to 0 keeps the index into
    // cefrLevels() valid and treats an unknown seed as the lowest level.
    const int seed = std::max(levelBand(text(unit, "seedLevel")), 0);
    const int practised = levelBand(practiceLevel(profile, text(unit, "skill")));
    const QJsonObject record = courseUnitRecord(profile, text(unit, "id"));
    // A stored band below the seed level is lifted to it below, so any low bound does.
    const qint64 band = readInteger(record, QStringLiteral("band"), std::max(practised, seed), -1, 5);
    // With seed band 1, a stored band of 0 still gives band 1, and a stored band of 3 gives band
    // 3.
    return cefrLevels().at(std::max(int(band), seed));
}

// Walks the units in curriculum order, since the first unit of a skill has a rule of its own: it
// can inherit completion from the profile's list of completed skills. Other units need a completed
// flag in their record, backed by one of three further conditions.
QSet<QString> completedCourseUnits(const QJsonObject &profile)
{
    QSet<QString> done;
    QSet<QString> seenSkills;
    const QJsonArray completedSkills = readArray(profile, QStringLiteral("completed"));
    const QJsonObject lessons = readObject(profile, QStringLiteral("lessons"));
    for (const QJsonValue &value : readArray(curriculum(), QStringLiteral("units"))) {
        const QJsonObject unit = value.toObject();
        const QString id = text(unit, "id");
        const QString skill = text(unit, "skill");
        const QString level = courseUnitLevel(profile, unit);
        const bool atSeed = level == text(unit, "seedLevel");
        const QJsonObject record = courseUnitRecord(profile, id);

        // Inheriting needs an empty record, so the first result stored for the unit ends it.
        // recordCourseCompletion therefore asks for the done units before it writes that record.
        const bool inherited = atSeed && record.isEmpty() && !seenSkills.contains(skill)
                            && containsText(completedSkills, skill);
        const QJsonValue completionLevel = record.value(QLatin1String("completionLevel"));
        // Any recognised level will do; it is not compared with the unit's present level. A unit
        // thus stays done when its band moves after completion.
        const bool levelKept = completionLevel.isString() && levelBand(completionLevel.toString()) >= 0;
        bool freshLesson = false;
        if (!inherited && readBool(record, QStringLiteral("completed")) && !atSeed && !levelKept) {
            // Only worth the full lesson check when nothing cheaper decides.
            const QJsonObject lesson = readObject(lessons, id);
            const QJsonObject request = readObject(lesson, QStringLiteral("request"));
            freshLesson = storedLessonMatches(profile, id, level, lesson, request)
                       && lesson.value(QLatin1String("origin")) == QJsonValue(QStringLiteral("generated"))
                       && validateCourseLesson(lesson, request);
        }
        // A completed flag counts at the seed level, with a kept completion level, or with a valid
        // generated lesson stored for the present level. Above the seed level the flag alone is
        // not enough.
        if (inherited || (readBool(record, QStringLiteral("completed")) && (atSeed || levelKept || freshLesson)))
            done.insert(id);
        // Must come after the inheritance test, otherwise a unit would find its own skill already
        // seen and could not inherit.
        seenSkills.insert(skill);
    }
    return done;
}

double independentShare(const QJsonObject &conceptRecord)
{
    const QJsonArray recent = readArray(conceptRecord, QStringLiteral("recent"));
    if (recent.isEmpty())
        return -1;
    const auto independent = std::count_if(recent.begin(), recent.end(), [](const QJsonValue &code) {
        // 2 is the code recordCourseAnswer stores for a right answer without help; 1 and 0 add to
        // the total but not to the share. Recent codes 2, 1, 0, 2 give 0.5.
        return code.isDouble() && code.toDouble() == 2.0;
    });
    return double(independent) / double(recent.size());
}

QStringList rankConcepts(const QJsonArray &ids, const QJsonObject &records)
{
    QStringList distinct;
    for (const QJsonValue &value : ids) {
        const QString id = value.toString();
        if (!distinct.contains(id))
            distinct.append(id);
    }
    QList<std::pair<double, QString>> ranked;
    for (const QString &id : std::as_const(distinct))
        ranked.append({independentShare(records.value(id).toObject()), id});
    // The -1 for concepts without recent answers sorts below every real share, which puts them
    // first. Shares of 0.5, -1, 0.25 and -1 for a, b, c and d give b, d, c, a; the stable sort
    // keeps b before d as in the input.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    QStringList result;
    for (const auto &entry : std::as_const(ranked))
        result.append(entry.second);
    return result;
}

// Starts from the plain lesson request for the unit's skill and writes the course fields over it,
// so an empty result there ends the course request too.
QJsonObject courseRequest(const QJsonObject &profile, const QString &unitId)
{
    const QJsonObject unit = courseUnit(unitId);
    if (unit.isEmpty())
        return {};
    QJsonObject request = lessonRequest(profile, text(unit, "skill"));
    if (request.isEmpty())
        return {};
    const QJsonObject records = conceptRecords(profile);
    const QStringList focus = rankConcepts(readArray(unit, QStringLiteral("concepts")), records).mid(0, 2);
    const QStringList review = reviewConcepts(profile, unit, records);

    const qint64 generations = readInteger(
        readObject(readObject(profile, QStringLiteral("course")), QStringLiteral("generations")), unitId, 0, 0,
        kGenerationCap);
    const int round = int(generations % kRounds);
    const QStringList topics = interestTopicsOf(profile);
    if (!topics.isEmpty()) {
        qsizetype position = 0;
        const QJsonArray units = readArray(curriculum(), QStringLiteral("units"));
        while (position < units.size() && text(units.at(position).toObject(), "id") != unitId)
            ++position;
        // Neighbouring units start at different topics, and a higher round moves a unit on to the
        // next one. At position 4 and round 3 with three topics, the index is 7 % 3 = 1.
        request.insert(QStringLiteral("topic"), topics.at((position + round) % topics.size()));
    }

    // Built before "level" is replaced below, so support() sees the level lessonRequest chose for
    // the skill and not the level of the unit.
    QJsonObject context{
        {QStringLiteral("focus"), QJsonArray::fromStringList(focus)},
        {QStringLiteral("review"), QJsonArray::fromStringList(review)},
        {QStringLiteral("support"), support(profile, unitId, focus, records, text(request, "level"))},
    };
    const QJsonArray practice = writingFocus(profile);
    if (!practice.isEmpty())
        context.insert(QStringLiteral("practice"), practice);

    request.insert(QStringLiteral("version"), 5);
    request.insert(QStringLiteral("unit"), unitId);
    request.insert(QStringLiteral("level"), courseUnitLevel(profile, unit));
    request.insert(QStringLiteral("round"), round);
    request.insert(QStringLiteral("context"), context);
    return request;
}

// The request decides how strict the check is, so it has to be the one the lesson was made for.
// Stored lessons carry theirs along, which lets them be checked again later.
bool validateCourseLesson(const QJsonObject &lesson, const QJsonObject &request)
{
    const QJsonObject unit = courseUnit(text(request, "unit"));
    if (unit.isEmpty() || !validateLesson(lesson))
        return false;
    // A request without a version reads as 0 and skips the rules tied to versions 3 and 5; the
    // concept and type rules below apply to all versions.
    const qint64 version = readInteger(request, QStringLiteral("version"), 0, 0, kCounterCap);
    if (version >= 5 && readArray(lesson, QStringLiteral("matchingPairs")).size() < 4)
        return false;

    const QJsonObject context = readObject(request, QStringLiteral("context"));
    const QJsonArray review = readArray(context, QStringLiteral("review"));
    QJsonArray allowed = readArray(context, QStringLiteral("focus"));
    for (const QJsonValue &conceptId : review) {
        if (!allowed.contains(conceptId))
            allowed.append(conceptId);
    }
    // A request that names no concepts leaves the unit's own list as the limit, and all exercises
    // then count as focus.
    if (allowed.isEmpty())
        allowed = readArray(unit, QStringLiteral("concepts"));

    const QString level = text(request, "level");
    const bool advanced = level == QLatin1String("B2") || level == QLatin1String("C1") || level == QLatin1String("C2");
    const bool picturesAllowed = level == QLatin1String("A1") || level == QLatin1String("A2");
    const QJsonArray exercises = readArray(lesson, QStringLiteral("exercises"));
    int focusCount = 0;
    int reviewCount = 0;
    QSet<QString> types;
    for (const QJsonValue &value : exercises) {
        const QJsonObject exercise = value.toObject();
        const QJsonValue conceptId = exercise.value(QLatin1String("concept"));
        if (!conceptId.isString() || !allowed.contains(conceptId))
            return false;
        if (review.contains(conceptId))
            ++reviewCount;
        else
            ++focusCount;
        const QString type = text(exercise, "type");
        // From B2 upwards "choice" and "write" are the only types accepted. B1 may have other
        // types, but no pictures.
        if (advanced && type != QLatin1String("choice") && type != QLatin1String("write"))
            return false;
        if (type == QLatin1String("picture") && !picturesAllowed)
            return false;
        types.insert(type);
    }
    if (version >= 3)
        return exercises.size() == 8 && focusCount >= 4 && reviewCount <= 2 && types.size() >= 2;
    return true;
}

QJsonObject savedCourseLesson(const QJsonObject &profile, const QString &unitId)
{
    const QJsonObject unit = courseUnit(unitId);
    if (unit.isEmpty())
        return {};
    const QString level = courseUnitLevel(profile, unit);
    const bool atSeed = level == text(unit, "seedLevel");
    const QJsonObject lesson = readObject(readObject(profile, QStringLiteral("lessons")), unitId);
    const QJsonObject request = readObject(lesson, QStringLiteral("request"));
    const bool sameExplanation = text(request, "explanation") == readString(profile, QStringLiteral("explanation"), QStringLiteral("de"));
    // Above the seed level a stored lesson must also carry plan revision 2. At the seed level any
    // revision will do.
    const bool planFits = atSeed || readInteger(lesson, QStringLiteral("planRevision"), 0, 0, kCounterCap) == 2;
    if (storedLessonMatches(profile, unitId, level, lesson, request) && sameExplanation && planFits
        && validateCourseLesson(lesson, request))
        return lesson;
    // Starters exist at the seed level alone, so a learner who has moved past it gets nothing
    // rather than a lesson that is too easy.
    if (!atSeed)
        return {};
    return courseStarter(unitId, text(profile, "target"), text(profile, "explanation"));
}

namespace {

QJsonObject buildCourseStarter(const QString &unitId, const QJsonObject &unit, bool germanTarget, bool germanExplanations)
{
    const QJsonArray samples = readArray(unit, QStringLiteral("samples"));
    const QJsonObject concepts = readObject(curriculum(), QStringLiteral("concepts"));

    QJsonArray exercises;
    for (qsizetype i = 0; i < samples.size(); ++i)
        exercises.append(starterExercise(samples, i, germanTarget, germanExplanations, concepts));

    // The "starter" origin matters to completedCourseUnits, which accepts a stored lesson as proof
    // of completion only when its origin is "generated".
    const QJsonObject lesson{
        {QStringLiteral("title"), readObject(unit, QStringLiteral("title")).value(germanExplanations ? QLatin1String("de") : QLatin1String("en"))},
        {QStringLiteral("exercises"), exercises},
        {QStringLiteral("origin"), QStringLiteral("starter")},
        {QStringLiteral("level"), unit.value(QLatin1String("seedLevel"))},
        {QStringLiteral("unit"), unitId},
    };
    // A unit without usable samples in the target's language offers no offline lesson.
    return validateLesson(lesson) ? lesson : QJsonObject();
}

} // namespace

QJsonObject courseStarter(const QString &unitId, const QString &target, const QString &explanation)
{
    const QJsonObject unit = courseUnit(unitId);
    if (unit.isEmpty() || (target != QLatin1String("en-US") && target != QLatin1String("de")))
        return {};
    const bool germanTarget = target == QLatin1String("de");
    // Anything but "en" means German, which agrees with the "de" default savedCourseLesson uses
    // for a missing explanation language.
    const bool germanExplanations = explanation != QLatin1String("en");
    // Made from the fixed curriculum alone, and the course path asks for every
    // unit's starter whenever it is drawn: each is built once. The keys are
    // bounded by the units and the four language choices.
    static QMutex lock;
    static QHash<QString, QJsonObject> built;
    // Holds the unit and both languages, as in "x|en|de" for a unit x with English as target and
    // German explanations.
    const QString key = unitId + (germanTarget ? QLatin1String("|de") : QLatin1String("|en"))
                        + (germanExplanations ? QLatin1String("|de") : QLatin1String("|en"));
    {
        const QMutexLocker locker(&lock);
        const auto found = built.constFind(key);
        if (found != built.cend())
            return *found;
    }
    // Built with the lock released, so two threads may both build the same starter. The second
    // insert then replaces an equal lesson. Empty results are cached as well, so a unit without a
    // usable starter is not tried again.
    const QJsonObject lesson = buildCourseStarter(unitId, unit, germanTarget, germanExplanations);
    const QMutexLocker locker(&lock);
    built.insert(key, lesson);
    return lesson;
}

} // namespace Learning
