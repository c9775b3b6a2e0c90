/*
 * Keeps the learner profiles in memory and in one JSON file, and holds the two in step.
 * readStore() accepts the file as a whole or not at all, and a refused file blocks later saves so
 * that it is not overwritten. Changes to the active profile go through commit(), and changes to
 * the list or to the active id through saveProfiles(); both restore the former state when the
 * write fails. m_storeRevision rises with each change in memory, rollbacks included. Backups use
 * the same document layout and the same profile checks.
 */
#include "learning/services/learningcontroller.h"

#include "core/userfiles.h"
#include "learning/model/conversationrecords.h"
#include "learning/model/courseprogress.h"
#include "learning/model/lessonrecords.h"
#include "learning/model/listeningspeaking.h"
#include "learning/model/vocabulary.h"
#include "learning/model/writinganalysis.h"
#include "learning/services/learnerstore.h"

#include <QJsonDocument>
#include <QUuid>

namespace {

// Holds for a store being read, for new profiles and for imports alike, so saving cannot produce a
// file that readStore() refuses for its size.
const int kProfileLimit = 8;

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

qint64 integer(const QJsonValue& value, qint64 fallback)
{
    return value.toInteger(fallback);
}

} // namespace

// Gatekeeper for profiles from the store, from a backup and from createProfile(). A new field that
// is checked here must tolerate older files, or one profile without it makes the whole store
// unreadable.
bool LearningController::validProfile(const QJsonObject& profile)
{
    const QString id = profile.value(QStringLiteral("id")).toString();
    if (id.isEmpty() || id.size() > 64)
        return false;
    const QJsonValue name = profile.value(QStringLiteral("name"));
    if (!name.isString() || name.toString().size() > 60)
        return false;
    const qint64 age = integer(profile.value(QStringLiteral("age")), 0);
    if (age < 5 || age > 120)
        return false;
    if (!Learning::validTarget(profile.value(QStringLiteral("target")).toString()))
        return false;
    // The first fallback is -1, so a missing or non-numeric level fails the lower bound instead of
    // passing as level 0.
    if (integer(profile.value(QStringLiteral("level")), -1) < 0 || integer(profile.value(QStringLiteral("level")), 0) > 10)
        return false;
    const QJsonValue words = profile.value(QStringLiteral("words"));
    if (!words.isArray() || words.toArray().size() > 500)
        return false;
    if (!Learning::validWritingPractice(profile) || !Learning::validWordList(words))
        return false;
    return Learning::validVocabularyState(profile) && Learning::validCourseState(profile)
        && Learning::validMatchingState(profile) && Learning::validListeningState(profile)
        && Learning::validSpeakingState(profile) && Learning::validConversationState(profile);
}

void LearningController::readStore()
{
    const LearnerStore::ReadResult read = LearnerStore::read(m_storagePath);
    // No file yet is the normal first start: the list stays empty and no error is set.
    if (read.state == LearnerStore::ReadState::Missing)
        return;
    bool readable = read.state == LearnerStore::ReadState::Loaded;
    QJsonObject document;
    if (readable) {
        const QJsonDocument parsed = QJsonDocument::fromJson(read.bytes);
        readable = !parsed.isNull();
        document = parsed.object();
    }
    const QJsonValue list = document.value(QStringLiteral("profiles"));
    readable = readable && integer(document.value(QStringLiteral("version")), 0) == 1 && list.isArray()
        && list.toArray().size() <= kProfileLimit;
    if (readable) {
        for (const QJsonValue& entry : list.toArray()) {
            // One bad profile rejects the whole file. Loading only the good ones would drop the
            // others for good at the next save.
            if (!validProfile(entry.toObject())) {
                readable = false;
                break;
            }
        }
    }
    if (!readable) {
        m_error = QStringLiteral("storage");
        // From here on save() refuses to write, which leaves the unreadable file as it is on disk.
        m_storageWritable = false;
        return;
    }
    ++m_storeRevision;
    m_profiles = list.toArray();
    m_activeId = document.value(QStringLiteral("active")).toString();
    // An active id that matches no profile falls back to the first one, so a store with learners
    // always opens with one selected.
    if (!hasProfile() && !m_profiles.isEmpty())
        m_activeId = m_profiles.first().toObject().value(QStringLiteral("id")).toString();
}

bool LearningController::hasProfile() const
{
    for (const QJsonValue& entry : m_profiles) {
        if (entry.toObject().value(QStringLiteral("id")).toString() == m_activeId)
            return true;
    }
    return false;
}

QJsonObject LearningController::current() const
{
    for (const QJsonValue& entry : m_profiles) {
        const QJsonObject profile = entry.toObject();
        if (profile.value(QStringLiteral("id")).toString() == m_activeId)
            return profile;
    }
    // Without an active profile the result is an empty object; callers that go on to change
    // something check hasProfile() first.
    return {};
}

// Replaces the active profile in memory only. With no match nothing changes and the revision
// stays, so caches built on it remain valid.
void LearningController::setCurrent(const QJsonObject& profile)
{
    for (qsizetype index = 0; index < m_profiles.size(); ++index) {
        if (m_profiles.at(index).toObject().value(QStringLiteral("id")).toString() == m_activeId) {
            m_profiles[index] = profile;
            ++m_storeRevision;
            return;
        }
    }
}

bool LearningController::save()
{
    // Writes whatever is in memory and undoes nothing on failure; the rollback belongs to the
    // caller.
    if (!m_storageWritable) {
        m_error = QStringLiteral("storage");
        return false;
    }
    const QJsonObject document{{QStringLiteral("version"), 1}, {QStringLiteral("active"), m_activeId},
        {QStringLiteral("profiles"), m_profiles}};
    if (!LearnerStore::write(m_storagePath, QJsonDocument(document).toJson(QJsonDocument::Compact))) {
        m_error = QStringLiteral("storage");
        return false;
    }
    return true;
}

// Saves a changed copy of the active profile, or puts the old one back. It emits changed() in both
// cases, since a failed save has set m_error. An earlier error is not cleared here, so callers do
// that beforehand.
bool LearningController::commit(const QJsonObject& changedProfile)
{
    const QJsonObject kept = current();
    setCurrent(changedProfile);
    const bool saved = save();
    if (!saved)
        setCurrent(kept);
    emit changed();
    return saved;
}

// Swaps list and active id together, as one without the other could leave the id pointing at
// nobody. It emits changed() only on failure; after a success the caller finishes its own work,
// such as leaving the lesson, and sees to the signal.
bool LearningController::saveProfiles(const QJsonArray& profiles, const QString& active)
{
    const QJsonArray keptProfiles = m_profiles;
    const QString keptActive = m_activeId;
    m_profiles = profiles;
    m_activeId = active;
    ++m_storeRevision;
    // Cleared before save(), which may set a new error that has to last.
    m_error.clear();
    if (save())
        return true;
    m_profiles = keptProfiles;
    m_activeId = keptActive;
    ++m_storeRevision;
    emit changed();
    return false;
}

bool LearningController::createProfile(const QString& name, int age, const QString& target, int level,
    const QStringList& interests)
{
    // The empty explanation is not "en", so the longer overload settles on "de".
    return createProfile(name, age, target, level, interests, QString());
}

bool LearningController::createProfile(const QString& name, int age, const QString& target, int level,
    const QStringList& interests, const QString& explanation)
{
    if (!m_storageWritable) {
        m_error = QStringLiteral("storage");
        emit changed();
        return false;
    }
    QJsonArray topics;
    for (const QString& interest : interests) {
        // Unknown and repeated interests are dropped silently; they do not make the profile fail.
        if (Learning::interestTopics().contains(interest) && !topics.contains(interest))
            topics.append(interest);
    }
    const QString trimmed = name.trimmed();
    const QJsonObject record{{QStringLiteral("id"), newId()}, {QStringLiteral("name"), trimmed},
        {QStringLiteral("age"), age}, {QStringLiteral("target"), target}, {QStringLiteral("level"), level},
        {QStringLiteral("interests"), topics},
        {QStringLiteral("explanation"), explanation == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("de")},
        {QStringLiteral("words"), QJsonArray()}, {QStringLiteral("completed"), QJsonArray()},
        {QStringLiteral("lessons"), QJsonObject()}, {QStringLiteral("xp"), 0}, {QStringLiteral("streak"), 0},
        {QStringLiteral("weeklyGoal"), 5}, {QStringLiteral("restDays"), QJsonArray()},
        {QStringLiteral("celebrations"), true}};
    // The record is built first, so new profiles pass the same rules as stored ones. The name is
    // checked after trimming, which means that one made of spaces alone is refused here.
    if (trimmed.isEmpty() || !validProfile(record) || m_profiles.size() >= kProfileLimit) {
        m_error = QStringLiteral("profile");
        emit changed();
        return false;
    }
    QJsonArray list = m_profiles;
    list.append(record);
    if (!saveProfiles(list, record.value(QStringLiteral("id")).toString()))
        return false;
    leaveLesson();
    return true;
}

bool LearningController::selectProfile(const QString& id)
{
    bool known = false;
    for (const QJsonValue& entry : m_profiles)
        known = known || entry.toObject().value(QStringLiteral("id")).toString() == id;
    if (!known)
        return false;
    // Choosing the learner who is already active succeeds without a write and without leaving the
    // lesson.
    if (id == m_activeId)
        return true;
    if (!saveProfiles(m_profiles, id))
        return false;
    leaveLesson();
    return true;
}

bool LearningController::deleteProfile(const QString& id)
{
    QJsonArray list;
    bool found = false;
    for (const QJsonValue& entry : m_profiles) {
        // Only the first match is left out of the new list.
        if (!found && entry.toObject().value(QStringLiteral("id")).toString() == id)
            found = true;
        else
            list.append(entry);
    }
    if (!found)
        return false;
    // If the active learner goes, the first one remaining takes over, or the id becomes empty when
    // nobody is left. Deleting someone else keeps the running lesson, so only the signal is
    // needed.
    const bool wasActive = id == m_activeId;
    const QString active = wasActive
        ? (list.isEmpty() ? QString() : list.first().toObject().value(QStringLiteral("id")).toString())
        : m_activeId;
    if (!saveProfiles(list, active))
        return false;
    if (wasActive)
        leaveLesson();
    else
        emit changed();
    return true;
}

bool LearningController::exportProgress(const QUrl& file)
{
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    const QJsonObject document{{QStringLiteral("version"), 1}, {QStringLiteral("profiles"), m_profiles},
        {QStringLiteral("active"), m_activeId}};
    // The backup holds every learner's data: owner-only, like the store.
    if (path.isEmpty() || !LearnerStore::write(path, QJsonDocument(document).toJson(QJsonDocument::Indented))) {
        m_error = QStringLiteral("backup");
        emit changed();
        return false;
    }
    return true;
}

// Adds the profiles of a backup to those already present; nobody is replaced. Every check comes
// before the first change, so a backup is taken in completely or not at all.
bool LearningController::importProgress(const QUrl& file)
{
    const auto fail = [this] {
        m_error = QStringLiteral("backup");
        emit changed();
        return false;
    };
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    if (path.isEmpty())
        return fail();
    // A pipe, a device or a folder fails at once instead of hanging the page.
    const UserFiles::ReadResult input = UserFiles::read(path, LearnerStore::kLimit, UserFiles::Access::Chosen);
    if (input.state != UserFiles::State::Loaded)
        return fail();
    const QJsonObject document = QJsonDocument::fromJson(input.bytes).object();
    const QJsonValue list = document.value(QStringLiteral("profiles"));
    if (integer(document.value(QStringLiteral("version")), 0) != 1 || !list.isArray() || list.toArray().isEmpty())
        return fail();
    const QJsonArray imported = list.toArray();
    // With 5 learners present, a backup of 3 fits the limit of 8 and one of 4 is refused.
    if (imported.size() + m_profiles.size() > kProfileLimit)
        return fail();
    for (const QJsonValue& entry : imported) {
        if (!validProfile(entry.toObject()))
            return fail();
    }
    QJsonArray combined = m_profiles;
    QString active;
    for (const QJsonValue& entry : imported) {
        QJsonObject profile = entry.toObject();
        // Each imported profile gets a fresh id, so reading in one's own backup creates copies
        // instead of clashing ids. After the loop, active holds the id of the last one, and that
        // learner is selected; the active id in the backup is not used.
        active = newId();
        profile.insert(QStringLiteral("id"), active);
        combined.append(profile);
    }
    if (!saveProfiles(combined, active))
        return false;
    leaveLesson();
    return true;
}
