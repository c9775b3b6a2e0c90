/*
 * Checks the feed, downloads the offered package, verifies it and hands it to a separate installer
 * program. The state string carries the sequence: checking, available, downloading, ready,
 * verifying. Feed and package share the same network path through begin, consume and finished,
 * which tell them apart by m_downloading. Each stop raises m_generation, so callbacks of an
 * earlier attempt can see that they are out of date. The feed's raw bytes stay in m_feed after a
 * check, because install judges them again and the installer receives a copy.
 */
#include "update/updater.h"

#include "buildsettings.h"
#include "core/boundedreply.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <unistd.h>

namespace {

// Stored settings are found by these names, so renaming this one would return the user's choice to
// the default, which is on.
const QString automaticKey = QStringLiteral("updates/automatic");
const QString lastCheckedKey = QStringLiteral("updates/lastChecked");
const QString platformKey = QStringLiteral("macos-arm64");

} // namespace

QString Updates::licenceNotices(const QString& folder)
{
    const QDir dir(folder);
    // Sorting by name without regard to case keeps the order independent of the file system. A
    // missing folder gives no names and so an empty text.
    const QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::Readable,
        QDir::Name | QDir::IgnoreCase);
    QString notices;
    for (const QString& name : names) {
        if (name.compare(QLatin1String("Font-Awesome.txt"), Qt::CaseInsensitive) == 0)
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        notices += name + QStringLiteral("\n\n") + QString::fromUtf8(file.readAll()) + QStringLiteral("\n\n");
    }
    return notices;
}

// The feed check, the package download and the hand-off to the installer.
Updater::Updater(QObject* parent, bool enabled, const QString& settingsPath)
    : Updater(parent, enabled, settingsPath, Updates::Options())
{
}

Updater::Updater(QObject* parent, bool enabled, const QString& settingsPath, const Updates::Options& options)
    : QObject(parent)
    , m_options(options)
    , m_enabled(enabled)
{
    if (settingsPath.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
            QStringLiteral("ZidorirezoVuzividadaz"), QStringLiteral("Zidaririzi"));
    else
        m_settings = std::make_unique<QSettings>(settingsPath, QSettings::IniFormat);
    m_automatic = m_settings->value(automaticKey, true).toBool();
    m_lastChecked = m_settings->value(lastCheckedKey).toDateTime();

    // The watchdog limits a whole check or download, whereas the transfer timeout set in begin
    // only catches a connection that stalls.
    m_watchdog.setSingleShot(true);
    m_firstCheck.setSingleShot(true);
    m_firstCheck.setInterval(m_options.firstCheckMs);
    m_hourly.setInterval(m_options.hourlyMs);
    connect(&m_watchdog, &QTimer::timeout, this, [this] { fail(QStringLiteral("network")); });
    connect(&m_firstCheck, &QTimer::timeout, this, &Updater::automaticTick);
    connect(&m_hourly, &QTimer::timeout, this, &Updater::automaticTick);
    cleanCache();
    // A disabled updater starts no timers but still cleans its cache above, and check can still be
    // called directly.
    if (m_enabled) {
        m_hourly.start();
        m_firstCheck.start();
    }
}

Updater::~Updater()
{
    // Drops a running reply and a half-written package, and discards the unfinished file without
    // touching the target.
    stop();
}

QString Updates::updatesFolder(const QString& cacheFolder)
{
    return cacheFolder + QStringLiteral("/updates");
}

// An empty option falls back to the real value. applicationDir and runningVersion follow the same
// rule.
QString Updater::cacheFolder() const
{
    const QString base = m_options.cacheFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        : m_options.cacheFolder;
    return Updates::updatesFolder(base);
}

QString Updater::applicationDir() const
{
    return m_options.applicationDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.applicationDir;
}

QString Updater::runningVersion() const
{
    return m_options.version.isEmpty() ? QStringLiteral(SARVEL_VERSION) : m_options.version;
}

void Updater::cleanCache()
{
    const QDir folder(cacheFolder());
    if (!folder.exists())
        return;
    // The wildcard in the listing only narrows the search; this anchored pattern decides, so a
    // file that merely starts with "bootstrap-" is kept.
    static const QRegularExpression bootstrap(
        QRegularExpression::anchoredPattern(QStringLiteral("bootstrap-[0-9a-f-]{36}\\.exe")));
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("bootstrap-*.exe")}, QDir::Files | QDir::Hidden)) {
        if (!info.isSymLink() && bootstrap.match(info.fileName()).hasMatch())
            QFile::remove(info.absoluteFilePath());
    }
    // A hand-off folder with a "result" belongs to an installer that has ended.
    static const QRegularExpression handOff(QRegularExpression::anchoredPattern(QStringLiteral("install-[A-Za-z0-9]{6}")));
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("install-*")}, QDir::Dirs | QDir::Hidden)) {
        if (info.isSymLink() || !handOff.match(info.fileName()).hasMatch())
            continue;
        const QFileInfo result(info.absoluteFilePath() + QStringLiteral("/result"));
        // exists() follows links and is false for a dangling one, hence the second test. A folder
        // without a "result" stays, because its installer may still be working in it.
        if (result.exists() || result.isSymLink())
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}

QString Updater::state() const
{
    return m_state;
}

QString Updater::error() const
{
    return m_error;
}

QString Updater::availableVersion() const
{
    // The version can be filled in even when the feed makes no offer, so it is shown only together
    // with available.
    return m_release.available ? m_release.version : QString();
}

double Updater::progress() const
{
    // During a check the release is still empty with size 0, so this gives 0 and avoids the
    // division. With 25 of 100 bytes received it gives 0.25.
    return m_release.size < 1 ? 0.0 : double(m_received) / double(m_release.size);
}

bool Updater::automatic() const
{
    return m_automatic;
}

void Updater::setAutomatic(bool value)
{
    if (m_automatic == value)
        return;
    m_automatic = value;
    m_settings->setValue(automaticKey, value);
    m_settings->sync();
    emit changed();
}

bool Updater::busy() const
{
    // "ready" does not count as busy, although check refuses to run in that state too.
    return m_state == QLatin1String("checking") || m_state == QLatin1String("downloading")
        || m_state == QLatin1String("verifying");
}

QString Updater::lastChecked() const
{
    return m_lastChecked.isValid() ? m_lastChecked.toUTC().toString(Qt::ISODate) : QString();
}

QString Updater::version() const
{
    return runningVersion();
}

bool Updater::packageManaged() const
{
    return false;
}

QString Updater::productUrl() const
{
    return QStringLiteral(SARVEL_PRODUCT_URL);
}

QString Updater::notices() const
{
    return Updates::licenceNotices(applicationDir() + QStringLiteral("/../Resources/licenses"));
}

bool Updater::enabled() const
{
    return m_enabled;
}

void Updater::automaticTick()
{
    // Only the timers obey this switch; a direct call of check ignores it. The timers keep running
    // while it is off, so turning it on again needs no restart.
    if (m_automatic)
        check();
}

void Updater::stop()
{
    // A verification or installer poll that began under the old number compares it with this one
    // and gives up.
    ++m_generation;
    m_watchdog.stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        // The member is cleared and the signals are cut before abort, because abort emits
        // finished. Otherwise finished would run in the middle of stop and report a network
        // failure.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_saveFile) {
        m_saveFile->cancelWriting();
        m_saveFile.reset(); // the target is left as it was
    }
    m_downloading = false;
}

void Updater::transition(const QString& state)
{
    m_state = state;
    m_error.clear();
    emit changed();
}

void Updater::fail(const QString& code)
{
    // Cleaning up comes first, so listeners to changed find no transfer running. The release is
    // kept, which lets download be called again after a failed download.
    stop();
    m_state = QStringLiteral("error");
    m_error = code;
    emit changed();
}

void Updater::check()
{
    // "ready" is refused as well, because a new check would clear the feed and the release that
    // install still needs.
    if (m_state == QLatin1String("checking") || m_state == QLatin1String("downloading")
        || m_state == QLatin1String("verifying") || m_state == QLatin1String("ready"))
        return;
    // A build without a feed host or key has nowhere to ask and nothing to trust.
    if (m_options.host.isEmpty() || m_options.publicDer.isEmpty()) {
        fail(QStringLiteral("unconfigured"));
        return;
    }
    stop();
    m_release = Updates::Release();
    m_feed.clear();
    m_received = 0;
    transition(QStringLiteral("checking"));
    // Must come after stop, which halts this timer.
    m_watchdog.start(m_options.checkLimitMs);
    begin(QUrl(QStringLiteral("https://") + m_options.host + QStringLiteral("/downloads/macos/stable.json")));
}

void Updater::begin(const QUrl& address)
{
    QUrl url = address;
    if (m_options.connectPort > 0)
        url.setPort(m_options.connectPort);
    QNetworkRequest request(url);
    // Redirects are not followed: a 302 ends up in finished as a status other than 200 and becomes
    // "network". The package therefore comes from the address that parseManifest accepted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(30000);
    request.setSslConfiguration(m_options.ssl ? *m_options.ssl : QSslConfiguration::defaultConfiguration());
    request.setRawHeader("User-Agent", "Sarvel/" + runningVersion().toUtf8());
    // Reads m_downloading, so download has to set the flag before it calls begin.
    request.setRawHeader("Accept", m_downloading ? "application/octet-stream" : "application/json");
    m_reply = BoundedReply::get(m_network, request, 262144);
    connect(m_reply, &QNetworkReply::readyRead, this, &Updater::consume);
    connect(m_reply, &QNetworkReply::finished, this, &Updater::finished);
}

void Updater::consume()
{
    // The body of any other status is left unread; finished turns that status into an error.
    if (!m_reply || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    for (;;) {
        if (!m_reply || m_reply->bytesAvailable() <= 0) {
            emit changed();
            return;
        }
        const QByteArray bytes = m_reply->read(131072);
        m_received += bytes.size();
        if (m_downloading) {
            // Tested before the write, so the file never grows past the signed size. With a size
            // of 1000, the block that brings byte 1001 is not written.
            if (m_received > m_release.size) {
                fail(QStringLiteral("verification"));
                return;
            }
            if (m_saveFile->write(bytes) != bytes.size()) {
                fail(QStringLiteral("storage"));
                return;
            }
            // The digest takes exactly the bytes that were written, so finished can compare it
            // without reading the file back.
            m_digest.addData(bytes);
        } else {
            // The same limit that parseManifest applies, enforced while data arrives so that an
            // endless reply cannot fill memory.
            if (m_received > Updates::maxFeedBytes) {
                fail(QStringLiteral("verification"));
                return;
            }
            m_feed += bytes;
        }
    }
}

void Updater::finished()
{
    // Takes in what arrived after the last readyRead. If that fails, stop has cleared m_reply and
    // the error is already reported, hence the return below.
    consume();
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    // Cleared before the outcome is judged, so that a fail below does not abort a reply that has
    // already ended.
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 || reply->error() != QNetworkReply::NoError) {
        fail(status == 401 ? QStringLiteral("access") : QStringLiteral("network"));
        return;
    }
    m_watchdog.stop();
    if (m_downloading) {
        // toHex writes lower-case digits, the only form the feed's digest pattern accepts. The
        // package gets its final name through commit, so bytes that fail this test never appear
        // under it.
        if (m_received == m_release.size && m_digest.result().toHex() == m_release.sha256) {
            if (!m_saveFile->commit()) {
                fail(QStringLiteral("storage"));
                return;
            }
            m_saveFile.reset();
            m_downloading = false;
            transition(QStringLiteral("ready"));
        } else {
            fail(QStringLiteral("verification"));
        }
        return;
    }
    QString ignored;
    if (!Updates::parseManifest(m_feed, runningVersion(), platformKey, m_release, ignored, m_options.publicDer,
            m_options.host)) {
        fail(QStringLiteral("verification"));
        return;
    }
    // Only an accepted feed moves this time forward; a failed check leaves the earlier one.
    m_lastChecked = QDateTime::currentDateTimeUtc();
    m_settings->setValue(lastCheckedKey, m_lastChecked);
    m_settings->sync();
    m_state = m_release.available ? QStringLiteral("available") : QStringLiteral("current");
    m_error.clear();
    emit changed();
    // Sent after changed, when the state already reads "available".
    if (m_release.available)
        emit updateAvailable();
}

void Updater::download()
{
    // The states "error" and "ready" pass, so a package can be fetched again as long as the
    // release is still an offer.
    if (m_state == QLatin1String("checking") || m_state == QLatin1String("downloading")
        || m_state == QLatin1String("verifying") || !m_release.available)
        return;
    stop();
    const QString folder = cacheFolder();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("storage"));
        return;
    }
    static const QRegularExpression installerName(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{16}-Sarvel-[0-9.]+-Setup\\.exe")));
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.exe")}, QDir::Files | QDir::Hidden)) {
        if (!info.isSymLink() && installerName.match(info.fileName()).hasMatch())
            QFile::remove(info.absoluteFilePath());
    }
    // The first 16 digest digits keep packages with different contents apart, even under the same
    // version.
    m_packagePath = folder + QLatin1Char('/') + QString::fromLatin1(m_release.sha256.left(16)) + QLatin1Char('-')
        + m_release.fileName;
    m_saveFile = std::make_unique<QSaveFile>(m_packagePath);
    // Without the fallback, open fails where no temporary file can be made, instead of writing
    // straight into the target.
    m_saveFile->setDirectWriteFallback(false);
    if (!m_saveFile->open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("storage"));
        return;
    }
    m_received = 0;
    m_digest.reset();
    m_downloading = true;
    transition(QStringLiteral("downloading"));
    m_watchdog.start(m_options.downloadLimitMs);
    begin(m_release.url);
}

void Updater::cancel()
{
    // A verification cannot be cancelled, and a failure stays visible.
    if (m_state != QLatin1String("checking") && m_state != QLatin1String("downloading"))
        return;
    stop();
    // A cancelled check has already emptied the release and ends in "idle"; a cancelled download
    // still has its offer and returns to "available".
    transition(m_release.available ? QStringLiteral("available") : QStringLiteral("idle"));
}

namespace {

// Reads the package again from disk, since the file may have changed after the download. It runs
// on a worker thread and works only on its arguments, not on the Updater.
bool verifyPackage(const QString& path, const Updates::Release& release)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != release.size)
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!digest.addData(&file))
        return false;
    return digest.result().toHex() == release.sha256;
}

} // namespace

void Updater::install(const QString&)
{
    if (m_state != QLatin1String("ready") || !m_release.available)
        return;
    // The feed is judged again because it may have expired while the package lay ready. This copy
    // only answers that question; m_release stays in use.
    Updates::Release fresh;
    QString ignored;
    if (!Updates::parseManifest(m_feed, runningVersion(), platformKey, fresh, ignored, m_options.publicDer,
            m_options.host)
        || !fresh.available) {
        fail(QStringLiteral("verification"));
        return;
    }
    transition(QStringLiteral("verifying"));
    const qint64 generation = ++m_generation;
    auto* watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture, so a verification that ends at once is still noticed.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        if (!watcher->result()) {
            fail(QStringLiteral("verification"));
            return;
        }
        launchInstaller();
    });
    // run copies the path and the release, so later changes to the members do not reach the
    // worker.
    watcher->setFuture(QtConcurrent::run(verifyPackage, m_packagePath, m_release));
}

void Updater::launchInstaller()
{
    // canonicalPath is empty when the folder does not exist, which is refused below. From
    // /Applications/Name.app/Contents/MacOS the bundle is /Applications/Name.app and its folder
    // /Applications.
    const QString appDir = QDir(applicationDir()).canonicalPath();
    const QString bundle = QDir::cleanPath(appDir + QStringLiteral("/../.."));
    const QString bundleFolder = QFileInfo(bundle).absolutePath();
    // Write access is needed on the folder around the bundle, because replacing the bundle changes
    // an entry there.
    if (appDir.isEmpty() || !bundle.endsWith(QLatin1String(".app"))
        || ::access(QFile::encodeName(bundleFolder).constData(), W_OK) != 0) {
        fail(QStringLiteral("storage"));
        return;
    }
    const QString folder = cacheFolder();
    QDir().mkpath(folder);
    // Until setAutoRemove(false) below, each early return deletes this folder with whatever was
    // already put in it.
    QTemporaryDir handOff(folder + QStringLiteral("/install-XXXXXX"));
    if (!handOff.isValid()) {
        fail(QStringLiteral("storage"));
        return;
    }
    const QString feedPath = handOff.filePath(QStringLiteral("feed.json"));
    {
        QSaveFile feed(feedPath);
        // The permissions are narrowed to the owner before the first byte is written. The raw feed
        // is passed on unchanged, with its signature.
        if (!feed.open(QIODevice::WriteOnly) || !feed.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || feed.write(m_feed) != m_feed.size() || !feed.commit()) {
            fail(QStringLiteral("storage"));
            return;
        }
    }
    // The copy runs, never the file inside the bundle that is about to be replaced.
    const QString installer = handOff.filePath(QStringLiteral("SarvelUpdate"));
    if (!QFile::copy(appDir + QStringLiteral("/../Helpers/SarvelUpdate"), installer)
        || !QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        fail(QStringLiteral("storage"));
        return;
    }
    const QStringList commandLine = m_options.arguments.isEmpty() ? QCoreApplication::arguments() : m_options.arguments;
    const qint64 pid = m_options.processId > 0 ? m_options.processId : QCoreApplication::applicationPid();
    // The installer gets these by position: process id, package, feed, bundle, and "qa" only when
    // this program was started with --qa.
    QStringList arguments {QString::number(pid), m_packagePath, feedPath, bundle};
    if (commandLine.contains(QStringLiteral("--qa")))
        arguments << QStringLiteral("qa");
    if (!QProcess::startDetached(installer, arguments, handOff.path())) {
        fail(QStringLiteral("launch"));
        return;
    }
    // From here on the folder belongs to the running installer; cleanCache removes it on a later
    // start, once it holds a "result".
    handOff.setAutoRemove(false);
    pollInstaller(handOff.path(), m_generation);
}

void Updater::pollInstaller(const QString& folder, qint64 generation)
{
    auto* timer = new QTimer(this);
    // Shared with the callback, so the clock lives on after this method returns.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    const int limit = m_options.installLimitMs;
    connect(timer, &QTimer::timeout, this, [this, timer, clock, folder, generation, limit] {
        if (generation != m_generation) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        // A "result" while this program still runs means the installer ended without taking over,
        // so it counts as a failure, as does running past the limit. It is looked at before
        // "prepared" and wins when both exist.
        if (QFileInfo::exists(folder + QStringLiteral("/result")) || clock->elapsed() > limit) {
            timer->stop();
            timer->deleteLater();
            fail(QStringLiteral("installation"));
            return;
        }
        QFile prepared(folder + QStringLiteral("/prepared"));
        // Reading 6 bytes for a 5-letter word makes the match exact: "ready" with a line feed
        // fails, and a half-written "rea" just waits for the next tick.
        if (prepared.open(QIODevice::ReadOnly) && prepared.read(6) == "ready") {
            timer->stop();
            timer->deleteLater();
            if (m_options.quit)
                m_options.quit();
            else
                QCoreApplication::quit();
        }
    });
    timer->start(100);
}

void Updater::openSystemUpdater()
{
}
