#include "core/historystore.h"

#include "core/userfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator64>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HistoryStore {
namespace {

constexpr char Magic[4] = {'S', 'V', 'L', '1'};
constexpr qsizetype MagicSize = 4;
constexpr qsizetype NonceOffset = 4;
constexpr qsizetype NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr qsizetype TagOffset = 28;
constexpr qsizetype TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr size_t KeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;

static_assert(NonceOffset + NonceSize == TagOffset);
static_assert(TagOffset + TagSize == HeaderSize);
static_assert(KeySize == 32);

std::mutex overrideMutex;
QString overrideDirectory;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Key material lives only in this buffer and is wiped whatever way it goes out of scope.
struct Key
{
    std::array<unsigned char, KeySize> bytes {};
    Key() = default;
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

void fillRandom(unsigned char *out, size_t size)
{
    // Drawn as 32-bit values from the operating system's secure source.
    std::array<quint32, 8> words;
    while (size > 0) {
        QRandomGenerator64::system()->fillRange(words.data(), words.size());
        const size_t chunk = std::min(size, sizeof(words));
        std::memcpy(out, words.data(), chunk);
        out += chunk;
        size -= chunk;
    }
    sodium_memzero(words.data(), sizeof(words));
}

bool writeAll(int fd, const unsigned char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool readAll(int fd, unsigned char *data, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= size_t(got);
    }
    return true;
}

enum class KeyState { Loaded, Missing, Refused };

KeyState readExistingKey(const QByteArray &file, Key &key)
{
    // O_NONBLOCK keeps a FIFO planted in place of the key from hanging the open;
    // every check runs on the descriptor, never on the path again.
    const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Refused;
    struct stat info {};
    const bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::getuid() && (info.st_mode & 077) == 0
            && info.st_size == off_t(KeySize);
    const bool ok = usable && readAll(fd, key.bytes.data(), key.bytes.size());
    ::close(fd);
    if (ok)
        return KeyState::Loaded;
    sodium_memzero(key.bytes.data(), key.bytes.size());
    return KeyState::Refused;
}

// Writes a fresh key into an exclusively created owner-only file and flushes it.
bool writeNewKey(const QByteArray &file, Key &key)
{
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    fillRandom(key.bytes.data(), key.bytes.size());
    bool ok = writeAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(file.constData());
        sodium_memzero(key.bytes.data(), key.bytes.size());
    }
    return ok;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The key is written under a temporary name and then linked into place, which
// fails if the key file exists. So no process ever reads a half-written key, and
// a crash during creation leaves no short key file behind that would refuse
// every later write.
KeyState createKey(const QString &folder, const QByteArray &file, Key &key)
{
    quint32 tag[2];
    QRandomGenerator64::system()->fillRange(tag, 2);
    const QByteArray temporary = file + ".tmp-" + QByteArray::number(tag[0], 16) + QByteArray::number(tag[1], 16);
    if (!writeNewKey(temporary, key))
        return KeyState::Refused;
    const int linked = ::link(temporary.constData(), file.constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked == 0) {
        syncFolder(folder);
        return KeyState::Loaded;
    }
    sodium_memzero(key.bytes.data(), key.bytes.size());
    if (linkError == EEXIST)
        return readExistingKey(file, key);
    // A file system without hard links: create the key file in place.
    if (writeNewKey(file, key))
        return KeyState::Loaded;
    return errno == EEXIST ? readExistingKey(file, key) : KeyState::Refused;
}

// Loads the key, creating the key file when there is none. A key file that fails
// a check is left exactly as it is.
bool loadKey(Key &key)
{
    static std::mutex keyMutex;
    const std::lock_guard lock(keyMutex);
    const QString folder = directory();
    if (folder.isEmpty())
        return false;
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/history.key"));
    const KeyState state = readExistingKey(file, key);
    if (state != KeyState::Missing)
        return state == KeyState::Loaded;
    return createKey(folder, file, key) == KeyState::Loaded;
}

// Exactly 8-4-4-4-12 hex, optionally inside one pair of braces.
QUuid strictUuid(const QString &id)
{
    QStringView inner(id);
    if (inner.size() == 38 && inner.front() == u'{' && inner.back() == u'}')
        inner = inner.mid(1, 36);
    if (inner.size() != 36)
        return {};
    const QUuid uuid = QUuid::fromString(inner);
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces).compare(inner, Qt::CaseInsensitive) != 0)
        return {};
    return uuid;
}

// createKey's temporary name: the key file's name, ".tmp-" and two hex numbers.
bool isKeyTemporary(QStringView name)
{
    const QStringView prefix = u"history.key.tmp-";
    if (!name.startsWith(prefix))
        return false;
    const QStringView tag = name.sliced(prefix.size());
    if (tag.size() < 2 || tag.size() > 16)
        return false;
    return std::all_of(tag.begin(), tag.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

bool isImageSaveCopy(QStringView name)
{
    if (name.size() != 36 + 4 + 7)
        return false;
    const QString image = name.first(40).toString();
    return image.endsWith(QLatin1String(".bin")) && UserFiles::isSaveCopyOf(name, image)
            && strictUuid(image.first(36)).toString(QUuid::WithoutBraces) == image.first(36);
}

std::mutex openedMutex;
QStringList openedFolders;

} // namespace

void removeLeftovers(const QString &folder)
{
    if (folder.isEmpty())
        return;
    UserFiles::removeOwnFiles(folder, [](QStringView name) {
        return UserFiles::isSaveCopyOf(name, u"history.bin") || UserFiles::isSaveCopyOf(name, u"translation-tools.bin")
                || isKeyTemporary(name);
    });
    UserFiles::removeOwnFiles(folder + QStringLiteral("/images"), isImageSaveCopy);
}

QString directory()
{
    QString path;
    {
        const std::lock_guard lock(overrideMutex);
        path = overrideDirectory;
    }
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (path.isEmpty())
            return {};
        if (QCoreApplication::applicationName() == QLatin1String("Sarvel"))
            path = QFileInfo(path).absolutePath() + QStringLiteral("/Zidaririzi");
    }
    QDir().mkpath(path);
    // Opened for the first time in this process: no write of ours can be under way
    // there yet, so anything with the name of one was left by a killed process.
    const std::lock_guard lock(openedMutex);
    if (!openedFolders.contains(path)) {
        openedFolders.append(path);
        removeLeftovers(path);
    }
    return path;
}

void setDirectory(const QString &path)
{
    const std::lock_guard lock(overrideMutex);
    overrideDirectory = path;
    // Pointing the store at a folder opens it anew.
    const std::lock_guard opened(openedMutex);
    openedFolders.removeAll(path);
}

QString imagePath(const QString &id)
{
    const QUuid uuid = strictUuid(id);
    if (uuid.isNull())
        return {};
    const QString folder = directory();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/images/") + uuid.toString(QUuid::WithoutBraces).toLower()
            + QStringLiteral(".bin");
}

bool write(const QString &path, const QByteArray &plain)
{
    if (path.isEmpty() || plain.isEmpty() || plain.size() > MaxPlain || !sodiumReady())
        return false;

    QByteArray container(HeaderSize + plain.size(), Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(container.data());
    std::memcpy(bytes, Magic, MagicSize);
    fillRandom(bytes + NonceOffset, NonceSize);
    {
        Key key;
        if (!loadKey(key))
            return false;
        crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
                bytes + HeaderSize, bytes + TagOffset, nullptr,
                reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()),
                bytes, MagicSize, nullptr, bytes + NonceOffset, key.bytes.data());
    }

    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(container) != container.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray read(const QString &path, qint64 maxPlain)
{
    if (path.isEmpty() || !sodiumReady())
        return {};
    // No container we write is larger than MaxPlain, so nothing larger is ever loaded.
    const qint64 limit = HeaderSize + std::clamp<qint64>(maxPlain, 0, MaxPlain);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size < HeaderSize || size > limit)
        return {};
    // One byte more than expected, so a file that grew since size() is still refused.
    const QByteArray data = file.read(size + 1);
    file.close();
    if (data.size() < HeaderSize || data.size() > limit || !data.startsWith(QByteArrayView(Magic, MagicSize)))
        return {};

    Key key;
    if (!loadKey(key))
        return {};
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype length = data.size() - HeaderSize;
    QByteArray plain(length, Qt::Uninitialized);
    const int failed = crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
            reinterpret_cast<unsigned char *>(plain.data()), nullptr, bytes + HeaderSize,
            size_t(length), bytes + TagOffset, bytes, MagicSize, bytes + NonceOffset,
            key.bytes.data());
    if (failed != 0) {
        sodium_memzero(plain.data(), size_t(plain.size()));
        return {};
    }
    return plain;
}

bool writeImage(const QString &path, const std::function<QByteArray()> &produce,
                const std::shared_ptr<WriteToken> &token)
{
    if (!token || !produce)
        return false;
    {
        const std::lock_guard lock(token->mutex);
        if (token->cancelled)
            return false;
    }
    // The encoder may take long; it runs without any lock held.
    const QByteArray plain = produce();
    const std::lock_guard lock(token->mutex);
    if (token->cancelled)
        return false;
    return write(path, plain);
}

bool removeImage(const QString &path, const std::shared_ptr<WriteToken> &token)
{
    if (token) {
        // Waits for a write in progress, then makes any later write a no-op.
        const std::lock_guard lock(token->mutex);
        token->cancelled = true;
    }
    if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        return QFile::remove(path);
    return true;
}

Writer::Writer(const QString &path)
    : m_path(path)
{
}

Writer::~Writer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Writer::write(std::function<QByteArray()> produce, Done done)
{
    {
        const std::lock_guard lock(m_mutex);
        m_next = Job{std::move(produce), std::move(done)};
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

bool Writer::remove()
{
    std::unique_lock lock(m_mutex);
    m_next.reset();
    m_idle.wait(lock, [this] { return !m_busy; });
    // Still under the lock, so no later write starts before the file is gone.
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return true;
    return QFile::remove(m_path);
}

void Writer::wait()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_busy && !m_next; });
}

void Writer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_next || m_stopping; });
        // On the way out the waiting state is still written: it is the newest.
        if (!m_next)
            break;
        Job job = std::move(*m_next);
        m_next.reset();
        m_busy = true;
        lock.unlock();
        const QByteArray plain = job.produce ? job.produce() : QByteArray();
        const bool ok = !plain.isEmpty() && HistoryStore::write(m_path, plain);
        if (job.done)
            job.done(ok);
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}

} // namespace HistoryStore
