// The sealed translation history: recording, limits, the file, the pane's
// operations, and image entries whose pictures are written on the thread pool.
#include "session/session.h"

#include "core/text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace {

constexpr int kHistoryCount = 200;
constexpr qint64 kHistoryBytes = HistoryStore::HistoryLimit;
constexpr qint64 kImageBytes = 128 * 1024 * 1024;
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
// Shared by keepUnreadableHistory(), which builds names from it, and removeKeptHistory(), which
// finds the files by it.
const QString kKeptAside = QStringLiteral("history.bin.unreadable-");

// Entry time in milliseconds; a missing or malformed time is older than any other.
qint64 entryTime(const QVariantMap &entry)
{
    const QDateTime time = QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODate);
    return time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// A picture not yet written counts as 0; onImageWritten() stores the history again, and then its
// real size counts.
qint64 imageSize(const QVariantMap &entry)
{
    const QString id = entry.value(QStringLiteral("imageId")).toString();
    if (id.isEmpty())
        return 0;
    const QFileInfo file(HistoryStore::imagePath(id));
    return file.exists() ? file.size() : 0;
}

bool isImage(const QVariantMap &entry)
{
    return entry.value(QStringLiteral("kind")).toString() == QLatin1String("image");
}

QByteArray compact(const QVariantMap &entry)
{
    return QJsonDocument(QJsonObject::fromVariantMap(entry)).toJson(QJsonDocument::Compact);
}

// The JSON of an entry from the last store when the entry is the very same
// data (shared, so unchanged); otherwise it is serialised anew.
QByteArray cachedCompact(const QVariantMap &entry, const QList<std::pair<QVariantMap, QByteArray>> &cache,
                         qsizetype &cursor)
{
    // Entries usually come in the order of the last store, so starting at the cursor finds most at
    // the first look. The modulo wraps a cursor that stands at the end; an empty cache skips the
    // loop.
    for (qsizetype n = 0; n < cache.size(); ++n) {
        const qsizetype i = (cursor + n) % cache.size();
        if (cache.at(i).first.isSharedWith(entry)) {
            cursor = i + 1;
            return cache.at(i).second;
        }
    }
    return compact(entry);
}

} // namespace

QString Session::historyPath() const
{
    return HistoryStore::directory() + QStringLiteral("/history.bin");
}

qint64 Session::historyCutoff() const
{
    // The widening to 64 bits matters: 30 days are 2592000000 ms, more than a 32-bit int holds.
    return now() - qint64(m_preferences.value(QStringLiteral("retention")).toInt()) * kDayMs;
}

QString Session::timeStamp() const
{
    return QDateTime::fromMSecsSinceEpoch(now(), Qt::UTC).toString(Qt::ISODate);
}

// ---- Recording and the file ----

void Session::recordTextHistory()
{
    if (!m_preferences.value(QStringLiteral("history")).toBool())
        return;
    const QVariantMap entry = {
        {QStringLiteral("source"), m_sourceText},
        {QStringLiteral("output"), m_outputText},
        {QStringLiteral("sourceLanguage"), m_direction.source},
        {QStringLiteral("detected"), m_direction.detected},
        {QStringLiteral("sourceVariety"), m_sourceVariety},
        {QStringLiteral("target"), m_direction.target},
        {QStringLiteral("time"), timeStamp()},
    };
    // Newest first; storeHistory() relies on this order when it drops entries beyond the limits.
    m_history.prepend(entry);
    storeHistory();
    emit historyChanged();
}

HistoryStore::Writer &Session::historyWriter()
{
    const QString path = historyPath();
    // A writer is bound to one path, so a changed history directory needs a new one.
    if (!m_historyWriter || m_historyWriter->path() != path)
        m_historyWriter = std::make_unique<HistoryStore::Writer>(path);
    return *m_historyWriter;
}

// Covers both background jobs: building the JSON of loaded entries and writing the file.
void Session::waitForHistoryWrite()
{
    if (m_historyJsonLoading.isValid())
        m_historyJsonLoading.waitForFinished();
    if (m_historyWriter)
        m_historyWriter->wait();
}

// Drops a write that has not started and waits for one under way, so no write
// brings the file back after it is deleted.
bool Session::removeHistoryFile()
{
    // The cached JSON goes with the file; a later store serialises its entries anew.
    m_historyJson.clear();
    m_historyJsonLoading = {};
    return historyWriter().remove();
}

void Session::storeHistory()
{
    // With history switched off, a store deletes the file instead of writing it.
    if (!m_preferences.value(QStringLiteral("history")).toBool()) {
        removeHistoryFile();
        return;
    }

    // Waits only when the first store comes before the loaded entries' JSON is built.
    if (m_historyJsonLoading.isValid()) {
        // The loaded JSON is adopted when no newer store has filled the cache; the future is then
        // released so this happens once.
        if (m_historyJson.isEmpty())
            m_historyJson = m_historyJsonLoading.result();
        m_historyJsonLoading = {};
    }

    const qint64 cutoff = historyCutoff();
    qint64 imageTotal = 0;
    QVariantList kept;
    QList<QByteArray> pieces;
    QList<std::pair<QVariantMap, QByteArray>> json;
    qsizetype cursor = 0;
    qint64 textSize = 2; // the brackets of the array
    for (const QVariant &value : std::as_const(m_history)) {
        const QVariantMap entry = value.toMap();
        const qint64 size = imageSize(entry);
        // Newer entries come first and so claim the count and the image budget. A picture that
        // would exceed the budget costs its own entry; a smaller, older one may still fit.
        if (kept.size() >= kHistoryCount || entryTime(entry) < cutoff || imageTotal + size > kImageBytes) {
            removeHistoryImage(entry);
            continue;
        }
        imageTotal += size;
        kept.append(entry);
        // The entry and its JSON are remembered as a pair. The stored copy shares its data with
        // m_history, which is how the next store recognises an unchanged entry.
        pieces.append(cachedCompact(entry, m_historyJson, cursor));
        json.append({entry, pieces.last()});
        textSize += pieces.last().size() + (pieces.size() > 1 ? 1 : 0);
    }
    // The array is its entries joined by commas, so its length is known without
    // serialising it again after every dropped entry.
    while (textSize > kHistoryBytes && pieces.size() >= 2) {
        // The extra 1 is the comma before the piece. Pieces of 10 and 20 bytes make 2 + 10 + 1 +
        // 20 = 33; dropping the second leaves 12.
        textSize -= pieces.takeLast().size() + 1;
        json.removeLast();
        removeHistoryImage(kept.takeLast().toMap());
    }
    m_history = kept;
    m_historyJson = json;
    // Reached when a single entry is larger than the file may be. It stays in memory, and the file
    // keeps its previous content.
    if (textSize > kHistoryBytes) {
        emit toast(QStringLiteral("historyWrite"));
        return;
    }
    // Must succeed before the write below, which would otherwise replace the unreadable file.
    if (!keepUnreadableHistory()) {
        emit toast(QStringLiteral("historyWrite"));
        return;
    }

    // The pieces are shared, not copied; joining them is the writer's work.
    auto join = [pieces, textSize] {
        QByteArray text;
        text.reserve(textSize);
        text.append('[');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                text.append(',');
            text.append(pieces.at(i));
        }
        text.append(']');
        return text;
    };
    historyWriter().write(std::move(join), [this](bool ok) {
        // Queued to this object's thread, so the toast is not emitted from whichever thread the
        // writer reports on.
        if (!ok)
            QMetaObject::invokeMethod(this, [this] { emit toast(QStringLiteral("historyWrite")); },
                                      Qt::QueuedConnection);
    });
}

// A history that could not be read may still be the user's (another key, a
// restore in progress); it is renamed aside rather than written over.
bool Session::keepUnreadableHistory()
{
    if (!m_historyUnreadable)
        return true;
    const QString path = historyPath();
    // The file has gone in the meantime, so there is nothing left to keep.
    if (!QFileInfo::exists(path)) {
        m_historyUnreadable = false;
        return true;
    }
    const QString stamp = QDateTime::fromMSecsSinceEpoch(now(), Qt::UTC)
                              .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = QFileInfo(path).absolutePath() + QLatin1Char('/') + kKeptAside + stamp;
    QString aside = base;
    // Tries the plain name, then the endings -2, -3 and so on. A dangling link does not count as
    // existing, hence the separate test.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    // On failure the flag stays set, so the next store tries again before it writes.
    if (!QFile::rename(path, aside))
        return false;
    m_historyUnreadable = false;
    return true;
}

void Session::removeKeptHistory()
{
    QDir folder(HistoryStore::directory());
    // The System filter also lists dangling links, which Files alone leaves out.
    const QStringList kept = folder.entryList({kKeptAside + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString &name : kept)
        folder.remove(name);
}

void Session::loadHistory()
{
    m_history.clear();
    m_historyUnreadable = false;
    const QString path = historyPath();
    // History switched off means nothing stays on disk: the file, the copies set aside and the
    // pictures are deleted.
    if (!m_preferences.value(QStringLiteral("history")).toBool()) {
        removeHistoryFile();
        removeKeptHistory();
        QDir(HistoryStore::directory() + QStringLiteral("/images")).removeRecursively();
        return;
    }
    // What is read must be what was last stored.
    waitForHistoryWrite();
    if (!QFileInfo::exists(path))
        return;
    const QByteArray plain = HistoryStore::read(path, kHistoryBytes);
    // Even an empty history is stored as two brackets, so an empty result means the file could not
    // be read. The flag makes the next store rename it first.
    if (plain.isEmpty()) {
        m_historyUnreadable = true;
        // During construction no one can be connected to the signal yet, so the notice is kept for
        // later.
        if (m_constructed)
            emit toast(QStringLiteral("historyRead"));
        else
            m_pendingNotice = QStringLiteral("historyRead");
        return;
    }

    const QVariantList stored = QJsonDocument::fromJson(plain).array().toVariantList();
    const qint64 cutoff = historyCutoff();
    for (const QVariant &value : stored) {
        QVariantMap entry = value.toMap();
        if (entryTime(entry) <= cutoff || m_history.size() >= kHistoryCount) {
            // The picture goes with its entry; otherwise the file would stay without anything
            // pointing to it.
            removeHistoryImage(entry);
            continue;
        }
        // The stored flags describe the moment of saving. An entry saved while its picture was
        // being written says pending, which is no longer true after a restart, so both are worked
        // out afresh.
        if (isImage(entry)) {
            const QString id = entry.value(QStringLiteral("imageId")).toString();
            const QString image = HistoryStore::imagePath(id);
            entry.insert(QStringLiteral("imagePending"), m_pendingImageWrites.contains(id));
            entry.insert(QStringLiteral("imageAvailable"), !image.isEmpty() && QFileInfo::exists(image));
        }
        m_history.append(entry);
    }
    m_historyJson.clear();
    // Serialising runs on the thread pool. The copy shares its maps with m_history, so
    // cachedCompact() can match them later.
    m_historyJsonLoading = QtConcurrent::run([entries = m_history] {
        QList<std::pair<QVariantMap, QByteArray>> json;
        json.reserve(entries.size());
        for (const QVariant &value : entries) {
            const QVariantMap entry = value.toMap();
            json.append({entry, compact(entry)});
        }
        return json;
    });
    emit historyChanged();
}

// ---- The pane's operations ----

void Session::clearHistory()
{
    // Goes entry by entry first, because removeHistoryImage() also passes on the token of a write
    // under way. Removing the folder below catches pictures that no entry names.
    for (const QVariant &entry : std::as_const(m_history))
        removeHistoryImage(entry.toMap());
    m_history.clear();
    m_historyUnreadable = false;
    if (!removeHistoryFile())
        emit toast(QStringLiteral("historyDelete"));
    removeKeptHistory();
    QDir images(HistoryStore::directory() + QStringLiteral("/images"));
    if (images.exists() && !images.removeRecursively())
        emit toast(QStringLiteral("historyDelete"));
    emit historyChanged();
}

void Session::deleteHistory(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    // Must come before removeAt(), as the entry holds the id of its picture.
    removeHistoryImage(m_history.at(index).toMap());
    m_history.removeAt(index);
    storeHistory();
    emit historyChanged();
}

// Returns true when the entry's texts are now in the editor. False covers a bad index, a picture
// still being saved, and entries handed to the image view or the review.
bool Session::reopenHistory(int index)
{
    if (index < 0 || index >= m_history.size())
        return false;
    const QVariantMap entry = m_history.at(index).toMap();
    if (isImage(entry)) {
        if (entry.value(QStringLiteral("imagePending")).toBool()) {
            emit toast(QStringLiteral("historyImageSaving"));
            return false;
        }
        const QString id = entry.value(QStringLiteral("imageId")).toString();
        const QString image = HistoryStore::imagePath(id);
        if (image.isEmpty() || !QFileInfo::exists(image)) {
            // Without its picture the entry still has its texts.
            emit toast(QStringLiteral("historyImageMissing"));
        } else {
            emit imageHistoryRequested(id);
            return false;
        }
    }

    const QString source = entry.value(QStringLiteral("source")).toString();
    if (Core::count(source) > 5000) {
        setCaptureText(source);
        emit reviewRequested();
        return false;
    }
    // Goes first because it clears the output and the variety that are filled in below.
    invalidate();
    m_sourceText = source;
    m_outputText = entry.value(QStringLiteral("output")).toString();
    m_direction.source = entry.value(QStringLiteral("sourceLanguage")).toString();
    m_direction.detected = entry.value(QStringLiteral("detected")).toString();
    m_sourceVariety = entry.value(QStringLiteral("sourceVariety")).toMap();
    m_direction.target = entry.value(QStringLiteral("target")).toString();
    // Pinned so that routing keeps the target the stored output was made for.
    m_direction.pinned = true;
    m_state = QStringLiteral("complete");
    persistDirection();
    emit changed();
    return true;
}

// ---- Image entries ----

void Session::recordImageHistory(const QVariantMap &given, const std::function<QByteArray()> &encode)
{
    if (!m_preferences.value(QStringLiteral("history")).toBool())
        return;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    QVariantMap entry = given;
    entry.insert(QStringLiteral("kind"), QStringLiteral("image"));
    entry.insert(QStringLiteral("imageId"), id);
    // Stays true until onImageWritten() reports; until then reopenHistory() refuses the entry.
    entry.insert(QStringLiteral("imagePending"), true);
    entry.insert(QStringLiteral("time"), timeStamp());
    m_history.prepend(entry);
    const auto token = std::make_shared<HistoryStore::WriteToken>();
    // Registered before storeHistory(), which may already drop entries and then looks up the token
    // by id.
    m_pendingImageWrites.insert(id, token);
    storeHistory();
    emit historyChanged();

    // The task owns copies of everything it touches; the token alone is shared.
    const QString path = HistoryStore::imagePath(id);
    auto *watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture(), so a write that ends at once is still noticed.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, id] {
        watcher->deleteLater();
        onImageWritten(id, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([path, encode, token] { return HistoryStore::writeImage(path, encode, token); }));
}

void Session::onImageWritten(const QString &id, bool ok)
{
    // Removed before the store below, so that dropping the entry there no longer finds a token for
    // a finished write.
    m_pendingImageWrites.remove(id);
    for (qsizetype i = 0; i < m_history.size(); ++i) {
        QVariantMap entry = m_history.at(i).toMap();
        // Searched by id because entries may have moved since the write began. If the entry was
        // deleted meanwhile, the loop ends without effect.
        if (entry.value(QStringLiteral("imageId")).toString() != id)
            continue;
        entry.insert(QStringLiteral("imagePending"), false);
        entry.insert(QStringLiteral("imageAvailable"), ok);
        // Changing the map detaches it from the cached copy, so the next store serialises it anew
        // with the new flags.
        m_history[i] = entry;
        if (!ok)
            emit toast(QStringLiteral("historyImageWrite"));
        // The picture now has a size. With 40 MiB new and one older picture of 100 MiB, the total
        // of 140 exceeds 128 and the older entry is dropped.
        storeHistory();
        emit historyChanged();
        return;
    }
}

void Session::removeHistoryImage(const QVariantMap &entry)
{
    const QString id = entry.value(QStringLiteral("imageId")).toString();
    // Text entries have no image id and end here.
    if (id.isEmpty())
        return;
    // For a picture with no write under way the lookup gives an empty token.
    if (!HistoryStore::removeImage(HistoryStore::imagePath(id), m_pendingImageWrites.value(id)))
        emit toast(QStringLiteral("historyDelete"));
}

bool Session::importImageText(const QString &source, const QString &output, const Core::Direction &direction)
{
    // Checked before anything changes, so a refused import leaves the editor and the undo snapshot
    // as they were.
    const QString text = Core::normalize(source);
    if (Core::count(text) > 5000) {
        emit toast(QStringLiteral("limit"));
        return false;
    }
    dismissQuick();
    // Shares the snapshot slot with swap(), so undoSwap() reverts an import too and an earlier
    // swap can no longer be undone. It must precede invalidate(), which clears the output.
    m_swapSaved = snapshot();
    m_undoKind = QStringLiteral("transfer");
    invalidate();
    m_sourceText = text;
    m_outputText = output;
    m_direction = direction;
    // With an output the import counts as finished; without one it is treated like typed text and
    // scheduled below.
    m_state = output.isEmpty() ? QStringLiteral("typing") : QStringLiteral("complete");
    persistDirection();
    emit changed();
    if (output.isEmpty())
        schedule();
    return true;
}
