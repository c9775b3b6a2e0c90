/*
 * Moves whole byte arrays between memory and one file: reading reduces the outcome of
 * UserFiles::read to three states, and writing goes through a QSaveFile, which replaces the target
 * only on commit.
 */
#include "learning/services/learnerstore.h"

#include "core/userfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace LearnerStore {

ReadResult read(const QString &path, qint64 limit)
{
    const UserFiles::ReadResult read = UserFiles::read(path, limit, UserFiles::Access::Own);
    ReadResult result;
    // Every state other than Loaded and Missing counts as Refused, so a file that could not be
    // read is not mistaken for an absent one.
    result.state = read.state == UserFiles::State::Loaded ? ReadState::Loaded
        : read.state == UserFiles::State::Missing        ? ReadState::Missing
                                                         : ReadState::Refused;
    result.bytes = read.bytes;
    return result;
}

void removeLeftovers(const QString &path)
{
    UserFiles::removeSaveCopies(path);
}

bool write(const QString &path, const QByteArray &bytes)
{
    if (bytes.size() > kLimit)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Permissions are narrowed while the temporary file is still empty, before any of the
    // learner's data is in it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace LearnerStore
