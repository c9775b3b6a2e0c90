/*
 * Keeps a learner's words and word sets inside the profile object and turns them into written
 * practice. Editing methods take a copy of the profile from current(), change the copy and hand it
 * back through commit(), or through setCurrent() and save() for an import, so a refused edit
 * leaves the stored profile as it was. The word lists, set plans and recommendation are computed
 * once per timed view and shared from there. Practice reads the active set and direction from the
 * stored profile, so both have to be saved before startVocabulary(bool) runs.
 */
#include "learning/services/learningcontroller.h"

#include "core/text.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/vocabulary.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

namespace {

// Counts the words of all sets together, not of one set.
const int kWordLimit = 500;
// Counts stored sets only; the two built-in entries with the ids "" and "default" do not use up a
// place.
const int kSetLimit = 32;

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// A word without a set id belongs to "default", so comparisons go through here instead of reading
// "setId" directly.
QString wordSet(const QJsonObject& word)
{
    const QString set = word.value(QStringLiteral("setId")).toString();
    return set.isEmpty() ? QStringLiteral("default") : set;
}

// Key for finding duplicates. The zero character keeps the two sides apart: without it the pairs
// "ab"/"c" and "a"/"bc" would both become "abc".
QString wordPairKey(const QString& source, const QString& target)
{
    return Learning::normalizeAnswer(source) + QChar(0) + Learning::normalizeAnswer(target);
}

// Builds an unpractised word: all tallies start at 0 and the due time is the present moment in
// UTC. The sides are trimmed here, so callers may pass raw input.
QJsonObject newWord(const QString& source, const QString& target, const QString& setId)
{
    return QJsonObject{{QStringLiteral("id"), newId()}, {QStringLiteral("source"), source.trimmed()},
        {QStringLiteral("target"), target.trimmed()}, {QStringLiteral("setId"), setId}, {QStringLiteral("strength"), 0},
        {QStringLiteral("attempts"), 0}, {QStringLiteral("mistakes"), 0},
        {QStringLiteral("due"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}};
}

// Blankness is judged after trimming, but the limit of 160 applies to the text as typed, outer
// spaces included. A zero character is refused because wordPairKey() uses it as separator.
bool validSide(const QString& text)
{
    return !text.trimmed().isEmpty() && text.size() <= 160 && !text.contains(QChar(0));
}

// Titles follow the learner's explanation language.
QString practiceTitle(const QJsonObject& profile, bool test)
{
    // Only "en" selects the English titles; another value or a missing one gives the German ones.
    const bool english = profile.value(QStringLiteral("explanation")).toString() == QLatin1String("en");
    if (test)
        return english ? QStringLiteral("Word test") : QStringLiteral("Vokabeltest");
    return english ? QStringLiteral("Focused practice") : QStringLiteral("Gezielt üben");
}

} // namespace

// Filled on first use and then served from the timed view. Using view.since instead of a fresh
// clock reading keeps this list, the sets and the recommendation on the same moment.
QVariantList LearningController::vocabulary() const
{
    TimedView& view = timedView();
    if (!view.vocabulary)
        view.vocabulary =
            Learning::vocabularyWords(current(), activeVocabularySet(), vocabularyReverse(), view.since).toVariantList();
    return *view.vocabulary;
}

QVariantList LearningController::vocabularySets() const
{
    TimedView& view = timedView();
    if (view.vocabularySets)
        return *view.vocabularySets;
    const QJsonObject profile = current();
    const QDateTime now = view.since;
    const bool reverse = vocabularyReverse();
    // Each entry is the plan computed for the words of one set, with the set's id and title added
    // on top.
    const auto entry = [&](const QString& id, const QString& title, const QString& testDate) {
        QVariantMap map = Learning::vocabularyPlan(Learning::vocabularyWords(profile, id, reverse, now), testDate, now)
                              .toVariantMap();
        map.insert(QStringLiteral("id"), id);
        map.insert(QStringLiteral("title"), title);
        return map;
    };
    // The two built-in entries come first and have no title or test date. The one with the empty
    // id matches a profile that has no active set stored, so vocabularyOverview() finds it and
    // selectVocabularySet() accepts it.
    QVariantList result{entry(QString(), QString(), QString()), entry(QStringLiteral("default"), QString(), QString())};
    for (const QJsonValue& value : profile.value(QStringLiteral("vocabularySets")).toArray()) {
        const QJsonObject set = value.toObject();
        result.append(entry(set.value(QStringLiteral("id")).toString(), set.value(QStringLiteral("title")).toString(),
            set.value(QStringLiteral("testDate")).toString()));
    }
    view.vocabularySets = result;
    return result;
}

QString LearningController::activeVocabularySet() const
{
    return current().value(QStringLiteral("activeVocabularySet")).toString();
}

bool LearningController::vocabularyReverse() const
{
    return current().value(QStringLiteral("vocabularyReverse")).toBool();
}

// Picks the active set's entry out of vocabularySets(); the map is empty if the stored active id
// matches none of them.
QVariantMap LearningController::vocabularyOverview() const
{
    const QString active = activeVocabularySet();
    for (const QVariant& entry : vocabularySets()) {
        if (entry.toMap().value(QStringLiteral("id")).toString() == active)
            return entry.toMap();
    }
    return {};
}

QVariantMap LearningController::vocabularyRecommendation() const
{
    TimedView& view = timedView();
    if (!view.vocabularyRecommendation)
        view.vocabularyRecommendation = Learning::recommendVocabulary(current(), view.since).toVariantMap();
    return *view.vocabularyRecommendation;
}

QVariantMap LearningController::importResult() const
{
    return m_importResult.toVariantMap();
}

// An empty active id names no set a word could be stored in, so such words go to "default".
// Duplicates are reported as an error here.
bool LearningController::addWord(const QString& source, const QString& target)
{
    const QString set = activeVocabularySet();
    return addWordToSet(source, target, set.isEmpty() ? QStringLiteral("default") : set, false);
}

// Adds one pair to the given set. With quiet true, a pair the set already holds counts as success,
// which suits callers that only need the word to be there; otherwise it fails with "duplicate".
bool LearningController::addWordToSet(const QString& source, const QString& target, const QString& setId, bool quiet)
{
    if (!hasProfile())
        return false;
    // Each refusal sets an error code and emits changed(), then returns false so that callers can
    // return it directly.
    const auto fail = [this](const QString& code) {
        m_error = code;
        emit changed();
        return false;
    };
    if (!validSide(source) || !validSide(target))
        return fail(QStringLiteral("word"));
    QJsonObject profile = current();
    // "default" has no entry among the stored sets, so it has to be accepted separately.
    bool known = setId == QLatin1String("default");
    for (const QJsonValue& set : profile.value(QStringLiteral("vocabularySets")).toArray())
        known = known || set.toObject().value(QStringLiteral("id")).toString() == setId;
    if (!known)
        return fail(QStringLiteral("set"));
    QJsonArray words = profile.value(QStringLiteral("words")).toArray();
    const QString key = wordPairKey(source, target);
    for (const QJsonValue& value : words) {
        const QJsonObject word = value.toObject();
        // Duplicates are looked for within the same set only; the same pair may exist in another
        // set.
        if (wordSet(word) != setId
            || wordPairKey(word.value(QStringLiteral("source")).toString(), word.value(QStringLiteral("target")).toString())
                != key)
            continue;
        if (!quiet)
            return fail(QStringLiteral("duplicate"));
        m_error.clear();
        emit changed();
        return true;
    }
    // Checked after the search for duplicates, so with 500 words stored a quiet add of a pair
    // already in the set still succeeds.
    if (words.size() >= kWordLimit)
        return fail(QStringLiteral("words"));
    words.append(newWord(source, target, setId));
    profile.insert(QStringLiteral("words"), words);
    m_error.clear();
    return commit(profile);
}

// Removes the first word with this id. An unknown id leaves the list unchanged, yet the lesson is
// still left and the profile committed.
void LearningController::removeWord(const QString& id)
{
    leaveLesson();
    QJsonObject profile = current();
    QJsonArray words = profile.value(QStringLiteral("words")).toArray();
    for (qsizetype index = 0; index < words.size(); ++index) {
        if (words.at(index).toObject().value(QStringLiteral("id")).toString() == id) {
            words.removeAt(index);
            break;
        }
    }
    profile.insert(QStringLiteral("words"), words);
    commit(profile);
}

void LearningController::setVocabularyReverse(bool reverse)
{
    // Returning early for an unchanged direction avoids ending a running lesson and saving for
    // nothing.
    if (!hasProfile() || vocabularyReverse() == reverse)
        return;
    leaveLesson();
    QJsonObject profile = current();
    profile.insert(QStringLiteral("vocabularyReverse"), reverse);
    commit(profile);
}

void LearningController::startVocabulary()
{
    startVocabulary(false);
}

// The direction is stored first because the overload called next reads it back from the profile.
void LearningController::startVocabulary(bool test, bool reverse)
{
    setVocabularyReverse(reverse);
    startVocabulary(test);
}

// Builds one writing exercise per selected word and passes them to begin() as a lesson. The
// current lesson has already been left when the selection turns out empty, so in that case no
// lesson follows.
void LearningController::startVocabulary(bool test)
{
    leaveLesson();
    m_skill.clear();
    m_test = test;
    const QJsonObject profile = current();
    const QDateTime now = QDateTime::currentDateTime();
    const bool reverse = vocabularyReverse();
    const QJsonArray picked = Learning::vocabularySelection(
        Learning::vocabularyWords(profile, activeVocabularySet(), reverse, now), test, now);
    if (picked.isEmpty())
        return;
    QJsonArray exercises;
    for (const QJsonValue& value : picked) {
        const QJsonObject word = value.toObject();
        const QString source = word.value(QStringLiteral("source")).toString();
        const QString target = word.value(QStringLiteral("target")).toString();
        // For the pair "Hund"/"dog", forward practice asks "Hund" and expects "dog"; reverse
        // practice asks "dog" and expects "Hund". The hint is taken from the expected side, while
        // the explanation shows source before target in both directions.
        const QString answerSide = reverse ? source : target;
        exercises.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("write")},
            {QStringLiteral("prompt"), reverse ? target : source}, {QStringLiteral("answer"), answerSide},
            {QStringLiteral("hint"), QString(Core::first(answerSide, 1) + QChar(0x2026))},
            {QStringLiteral("explanation"), QString(source + QStringLiteral(" \u2192 ") + target)},
            {QStringLiteral("options"), QJsonArray()}, {QStringLiteral("accepted"), QJsonArray()},
            {QStringLiteral("wordId"), word.value(QStringLiteral("id"))}, {QStringLiteral("reverse"), reverse}});
    }
    begin(QJsonObject{{QStringLiteral("title"), practiceTitle(profile, test)}, {QStringLiteral("exercises"), exercises},
        {QStringLiteral("origin"), QStringLiteral("vocabulary")}, {QStringLiteral("test"), test}});
}

void LearningController::startRecommendedVocabulary()
{
    const QVariantMap recommended = vocabularyRecommendation();
    if (recommended.isEmpty() || busy())
        return;
    // Selecting the set stores it as active, which startVocabulary() depends on; if that fails, no
    // practice starts.
    if (selectVocabularySet(recommended.value(QStringLiteral("id")).toString()))
        startVocabulary(false);
}

// Accepts the ids listed by vocabularySets(), including the empty one. An unknown id returns
// before the running lesson is touched.
bool LearningController::selectVocabularySet(const QString& id)
{
    bool known = false;
    for (const QVariant& entry : vocabularySets())
        known = known || entry.toMap().value(QStringLiteral("id")).toString() == id;
    if (!known)
        return false;
    leaveLesson();
    QJsonObject profile = current();
    profile.insert(QStringLiteral("activeVocabularySet"), id);
    return commit(profile);
}

QString LearningController::createVocabularySet(const QString& title)
{
    return createVocabularySet(title, QString());
}

// Creates a set, makes it the active one and returns its id. An empty string means that nothing
// was created: no profile, too many sets, a refused state or a failed commit.
QString LearningController::createVocabularySet(const QString& title, const QString& testDate)
{
    if (!hasProfile())
        return {};
    QJsonObject profile = current();
    QJsonArray sets = profile.value(QStringLiteral("vocabularySets")).toArray();
    if (sets.size() >= kSetLimit) {
        m_error = QStringLiteral("sets");
        emit changed();
        return {};
    }
    const QString id = newId();
    sets.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title.trimmed()},
        {QStringLiteral("testDate"), Learning::typedTestDate(testDate)}});
    profile.insert(QStringLiteral("vocabularySets"), sets);
    profile.insert(QStringLiteral("activeVocabularySet"), id);
    // The title and date are judged as part of the whole edited copy, so a refusal here needs no
    // undoing and the running lesson goes on.
    if (!Learning::validVocabularyState(profile)) {
        m_error = QStringLiteral("set");
        emit changed();
        return {};
    }
    leaveLesson();
    return commit(profile) ? id : QString();
}

// Passes an empty test date, which then takes the place of the stored one.
bool LearningController::updateVocabularySet(const QString& id, const QString& title)
{
    return updateVocabularySet(id, title, QString());
}

bool LearningController::updateVocabularySet(const QString& id, const QString& title, const QString& testDate)
{
    QJsonObject profile = current();
    QJsonArray sets = profile.value(QStringLiteral("vocabularySets")).toArray();
    bool found = false;
    for (qsizetype index = 0; index < sets.size() && !found; ++index) {
        if (sets.at(index).toObject().value(QStringLiteral("id")).toString() == id) {
            // The entry is replaced as a whole and keeps just these three keys, so a further field
            // of a set would have to be carried over here.
            sets[index] = QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("title"), title.trimmed()},
                {QStringLiteral("testDate"), Learning::typedTestDate(testDate)}};
            found = true;
        }
    }
    profile.insert(QStringLiteral("vocabularySets"), sets);
    if (!found || !hasProfile() || !Learning::validVocabularyState(profile)) {
        m_error = QStringLiteral("set");
        emit changed();
        return false;
    }
    leaveLesson();
    return commit(profile);
}

// Deletes the set but keeps its words by moving them to "default". An id without a stored entry
// returns early, before the lesson is left.
void LearningController::removeVocabularySet(const QString& id)
{
    QJsonObject profile = current();
    QJsonArray sets = profile.value(QStringLiteral("vocabularySets")).toArray();
    qsizetype found = -1;
    for (qsizetype index = 0; index < sets.size() && found < 0; ++index) {
        if (sets.at(index).toObject().value(QStringLiteral("id")).toString() == id)
            found = index;
    }
    if (found < 0)
        return;
    sets.removeAt(found);
    QJsonArray words = profile.value(QStringLiteral("words")).toArray();
    for (qsizetype index = 0; index < words.size(); ++index) {
        QJsonObject word = words.at(index).toObject();
        if (word.value(QStringLiteral("setId")).toString() == id) {
            word.insert(QStringLiteral("setId"), QStringLiteral("default"));
            words[index] = word;
        }
    }
    profile.insert(QStringLiteral("vocabularySets"), sets);
    profile.insert(QStringLiteral("words"), words);
    // The set, its words and the active id change in one commit, so no saved profile has a word or
    // the active id still pointing at the removed set.
    if (profile.value(QStringLiteral("activeVocabularySet")).toString() == id)
        profile.insert(QStringLiteral("activeVocabularySet"), QStringLiteral("default"));
    leaveLesson();
    commit(profile);
}

// Imports rows into the active set, or into "default" if none is active. It is all or nothing: the
// rows gather in a copy of the profile that is stored only after the last one fitted.
bool LearningController::importVocabulary(const QString& text)
{
    const Learning::VocabularyTsv parsed = Learning::parseVocabularyTsv(text);
    m_importResult = QJsonObject{{QStringLiteral("error"), parsed.error}, {QStringLiteral("line"), parsed.line}};
    if (!parsed.error.isEmpty() || !hasProfile()) {
        emit changed();
        return false;
    }
    const QString active = activeVocabularySet();
    const QString setId = active.isEmpty() ? QStringLiteral("default") : active;
    // Kept unchanged so that the old profile can be put back if saving fails.
    const QJsonObject kept = current();
    QJsonObject profile = kept;
    QJsonArray words = profile.value(QStringLiteral("words")).toArray();
    QSet<QString> known;
    for (const QJsonValue& value : words) {
        const QJsonObject word = value.toObject();
        if (wordSet(word) == setId)
            known.insert(wordPairKey(word.value(QStringLiteral("source")).toString(),
                word.value(QStringLiteral("target")).toString()));
    }
    int added = 0;
    int duplicates = 0;
    for (const QJsonValue& value : parsed.rows) {
        const QJsonObject row = value.toObject();
        const QString source = row.value(QStringLiteral("source")).toString();
        const QString target = row.value(QStringLiteral("target")).toString();
        const QString key = wordPairKey(source, target);
        if (known.contains(key)) {
            ++duplicates;
            continue;
        }
        // With 498 words stored and three new rows, the third one fails with "limit" and the first
        // two are dropped as well. Duplicates are skipped earlier and take no place.
        if (words.size() >= kWordLimit) {
            m_importResult.insert(QStringLiteral("error"), QStringLiteral("limit"));
            emit changed();
            return false;
        }
        words.append(newWord(source, target, setId));
        // Adding the key at once makes a pair repeated later in the same text count as a
        // duplicate.
        known.insert(key);
        ++added;
    }
    profile.insert(QStringLiteral("words"), words);
    setCurrent(profile);
    const bool saved = save();
    if (saved) {
        m_importResult = QJsonObject{{QStringLiteral("added"), added}, {QStringLiteral("duplicates"), duplicates}};
    } else {
        // save() failed, so the profile in memory goes back to its former content and does not
        // show words that were not stored.
        setCurrent(kept);
        m_importResult.insert(QStringLiteral("error"), QStringLiteral("storage"));
    }
    emit changed();
    return saved;
}
