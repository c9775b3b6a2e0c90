// The learning page as a learner in chapter 5 meets it: the real main window
// on a real session and a real learning controller whose learner has finished
// the first five chapters (so the path opens on the worlds of its scenery).
// Three figures, each set against the translate page of the same window in
// the same run:
//
// - showing a page: from switching the window's page to its first frame (the
//   learning page is built anew each time, its loader being active only while
//   shown; the translate workspace stays built), and for the learning page
//   also to the first frame with its backdrop pictures decoded. The rounds
//   alternate which page goes first, so drift falls on both alike.
//   Beside the wall clock, the GUI thread's CPU time over the same span, which
//   a busy machine does not inflate (the offscreen platform draws on that thread).
// - peak memory (VmHWM) of the process with the translate page shown, then
//   after the learning page was shown and scrolled through both worlds.
// - the longest stall while the path scrolls by wheel notches from its top to
//   its end and back: the longest gap between frames (the window draws
//   without pause) and the longest gap between ticks of a 1 ms timer on the
//   GUI thread, against the same over an idle translate page.
//
// The other context objects are the interface tests' fakes. Last, the whole
// application in processes of its own: its peak memory with the learning
// page open on the same learner, against the translate page.
//
//   bench_learningpage [rounds]     (QT_QPA_PLATFORM=offscreen unless set)
#include "app/imageproviders.h"
#include "app/slicedincubation.h"
#include "benchsupport.h"
#include "learning/services/learningcontroller.h"
#include "qml/qmltestsetup.h"
#include "session/session.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <time.h>
#include <vector>

namespace {

using namespace Bench;

constexpr int finishedUnits = 20;

// A learner of German whose first 20 units (chapters 0 to 4) are done, so the
// next unit lies in chapter 5.
QByteArray chapterFiveStore()
{
    QFile curriculum(QStringLiteral(":/learning/curriculum.json"));
    if (!curriculum.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray units = QJsonDocument::fromJson(curriculum.readAll()).object().value(QLatin1String("units")).toArray();
    QJsonObject records;
    for (int i = 0; i < finishedUnits && i < units.size(); ++i) {
        records.insert(units.at(i).toObject().value(QLatin1String("id")).toString(),
                       QJsonObject{{QStringLiteral("completed"), true}, {QStringLiteral("last"), QStringLiteral("2026-01-10")},
                                   {QStringLiteral("due"), QStringLiteral("2099-01-01")}});
    }
    const QString id = QStringLiteral("5a7e0b1c-0000-4000-8000-000000000005");
    QJsonObject profile{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Mira")},
                        {QStringLiteral("age"), 30}, {QStringLiteral("target"), QStringLiteral("de")},
                        {QStringLiteral("level"), 0}, {QStringLiteral("interests"), QJsonArray{QStringLiteral("music")}},
                        {QStringLiteral("explanation"), QStringLiteral("en")}, {QStringLiteral("words"), QJsonArray()},
                        {QStringLiteral("completed"), QJsonArray()}, {QStringLiteral("lessons"), QJsonObject()},
                        {QStringLiteral("xp"), 1200}, {QStringLiteral("streak"), 4}, {QStringLiteral("weeklyGoal"), 5},
                        {QStringLiteral("restDays"), QJsonArray()}, {QStringLiteral("celebrations"), true},
                        {QStringLiteral("course"), QJsonObject{{QStringLiteral("units"), records}}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("profiles"), QJsonArray{profile}},
                                     {QStringLiteral("active"), id}})
        .toJson(QJsonDocument::Compact);
}

// CPU time of the calling thread: unlike the wall clock, it does not grow
// when other programs keep the machine busy.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Runs the event loop until `done` holds or `timeoutMs` pass. Unlike QTest's
// qWait and qWaitFor it never sleeps: their naps of up to 10 ms hold the GUI
// thread, so frames and ticks arrived late and gaps were the waits' own. The
// window's 1 ms timer wakes the loop.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void spin(int milliseconds)
{
    spinUntil([] { return false; }, milliseconds);
}

// Every item below `item` (itself included) for which `match` holds.
void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &match, std::vector<QQuickItem *> &found)
{
    if (!item)
        return;
    if (match(item))
        found.push_back(item);
    for (QQuickItem *child : item->childItems())
        collect(child, match, found);
}

// The whole application, started as a user would with its own home folders,
// on the page given: the peak resident memory once its first frame is drawn
// and the page had `settleMs` to load its pictures. The learning page opens
// on the chapter-5 learner (a preview store the program reads in QA mode).
qint64 applicationPeakKiB(const QString &program, bool learn, int settleMs)
{
    QTemporaryDir home;
    QProcessEnvironment environment = homeEnvironment(home);
    const QString path = previewStorePath(home);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile store(path);
    const QByteArray bytes = chapterFiveStore();
    if (!store.open(QIODevice::WriteOnly) || store.write(bytes) != bytes.size())
        return 0;
    store.close();

    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setReadChannel(QProcess::StandardError);
    QStringList arguments{QStringLiteral("--qa"), QStringLiteral("--width"), QStringLiteral("1280"),
                          QStringLiteral("--height"), QStringLiteral("800"), QStringLiteral("--page")};
    arguments << (learn ? QStringLiteral("learn") : QStringLiteral("translate"));
    if (learn)
        arguments << QStringLiteral("--learning-preview");
    process.start(program, arguments);
    if (!process.waitForStarted())
        return 0;
    QElapsedTimer clock;
    clock.start();
    QByteArray log;
    qint64 framed = -1;
    while (clock.elapsed() < 30000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        log += process.readAllStandardError();
        // "Frame rendered" (basic and software loops) or "frame rendered" (threaded).
        if (framed < 0 && log.contains("rame rendered"))
            framed = clock.elapsed();
        if (framed >= 0 && clock.elapsed() - framed >= settleMs)
            break;
    }
    const qint64 peak = framed >= 0 ? memoryKiB("VmHWM:", process.processId()) : 0;
    process.kill();
    process.waitForFinished();
    return peak;
}

struct Shown
{
    double firstFrameMs = -1;
    // GUI-thread CPU time from the switch to the first frame's arrival.
    double firstFrameCpuMs = -1;
    double artworkMs = -1;
    // The longest wait between two ticks of a 1 ms GUI-thread timer until the page's first frame.
    double tickGapMs = -1;
};

struct Stall
{
    double frameGapMs = 0;
    double tickGapMs = 0;
    int frames = 0;
};

// The main window on its own engine, drawing frame after frame, with a 1 ms
// timer that tells how long the GUI thread was kept from its event loop.
class Window
{
public:
    Window(Session *session, LearningController *learning)
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // Background building in slices, as the application does it.
        m_engine->setIncubationController(&m_incubation);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("icons"), new IconProvider);
        m_engine->addImageProvider(QStringLiteral("brand"), new BrandImageProvider);
        m_engine->addImageProvider(QStringLiteral("learningart"), new LearningArtProvider);
        m_engine->rootContext()->setContextProperty(QStringLiteral("app"), session);
        m_engine->rootContext()->setContextProperty(QStringLiteral("learning"), learning);
        QmlTestSetup::installFakes(m_engine.get());
        QmlTestSetup::installFakes(m_engine.get(), QStringLiteral(":/tests/learning/fakes"));
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zidaririzi/Main.qml")));
        m_window = m_engine->rootObjects().isEmpty() ? nullptr
                                                     : qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        if (!m_window)
            return;
        m_window->resize(1280, 800);
        // With the threaded render loop a frame is drawn and swapped on the
        // render thread: each swap carries the time of its own sync, so a frame
        // that was already under way when the page changed is not counted.
        // The sync also notes whether the learning page was in the scene (the
        // GUI thread is held during a sync, so its objects can be read).
        m_loader = m_window->findChild<QObject *>(QStringLiteral("learningLoader"));
        QObject::connect(m_window, &QQuickWindow::afterSynchronizing, m_window, [this] {
            m_syncedPage.store(m_loader && m_loader->property("item").value<QObject *>() != nullptr);
            m_synced.store(m_clock.nsecsElapsed());
        }, Qt::DirectConnection);
        QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [this] {
            const Swap swap{m_clock.nsecsElapsed(), m_synced.load(), 0, m_syncedPage.load()};
            QMetaObject::invokeMethod(m_window, [this, swap] { swapped(swap); }, Qt::QueuedConnection);
        }, Qt::DirectConnection);
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { m_ticks.push_back(m_clock.nsecsElapsed()); });
        m_clock.start();
        m_ticker.start();
    }

    bool valid() const { return m_window != nullptr; }

    bool open()
    {
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            return false;
        QMetaObject::invokeMethod(m_window, "ensureWorkspace");
        // The translate page, before the learning page was ever built.
        m_window->setProperty("page", QStringLiteral("translate"));
        return waitFrames(10);
    }

    // Switches the page and waits for its first frame and, on the learning
    // page, for its backdrop pictures.
    Shown showPage(const QString &page)
    {
        Shown shown;
        const bool learn = page == QLatin1String("learn");
        // Every measure is a real switch: from the other page.
        if (m_window->property("page").toString() == page) {
            m_window->setProperty("page", learn ? QStringLiteral("translate") : QStringLiteral("learn"));
            waitFrames(3);
        }
        waitFrames(3);
        const qint64 start = m_clock.nsecsElapsed();
        const qint64 cpuStart = threadCpuNs();
        m_artworkAt = -1;
        m_artworkReady = -1;
        m_artworkSince = learn ? start : -1;
        m_window->setProperty("page", page);
        // The learning page is built in the background: its first frame is the
        // first one synced with the page in the scene.
        const auto first = [&] { return learn ? frameWithPage(start) : frameSyncedAfter(start); };
        if (!spinUntil([&] { return first() != nullptr; }, 10000))
            return shown;
        shown.firstFrameMs = double(first()->at - start) / 1e6;
        shown.firstFrameCpuMs = double(first()->cpu - cpuStart) / 1e6;
        shown.tickGapMs = longestGap(m_ticks, start, first()->at, nullptr);
        if (learn && learningPage() && spinUntil([this] { return m_artworkAt >= 0; }, 10000))
            shown.artworkMs = double(m_artworkAt - start) / 1e6;
        m_artworkSince = -1;
        return shown;
    }

    // The longest gaps while the path list is scrolled by wheel notches to
    // its end and back to its top; without a list, the same time over an idle window.
    Stall scroll(QQuickItem *list)
    {
        waitFrames(5);
        const qint64 start = m_clock.nsecsElapsed();
        if (!list) {
            spin(2000);
        } else {
            for (const int direction : {-1, 1}) {
                const char *end = direction < 0 ? "atYEnd" : "atYBeginning";
                for (int i = 0; i < 400 && !list->property(end).toBool(); ++i) {
                    const QPointF centre = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
                    QWheelEvent wheel(centre, m_window->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, 120 * direction),
                                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QCoreApplication::sendEvent(m_window, &wheel);
                    spin(45);
                }
                spin(400);
            }
        }
        const qint64 end = m_clock.nsecsElapsed();
        Stall stall;
        std::vector<qint64> swaps;
        for (const Swap &swap : m_swaps)
            swaps.push_back(swap.at);
        stall.frameGapMs = longestGap(swaps, start, end, &stall.frames);
        stall.tickGapMs = longestGap(m_ticks, start, end, nullptr);
        return stall;
    }

    QQuickItem *learningPage() const
    {
        QObject *loader = m_window->findChild<QObject *>(QStringLiteral("learningLoader"));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }

    // The backdrops: every world image of the learning page, known by its decode scale.
    std::vector<QQuickItem *> backdrops() const
    {
        std::vector<QQuickItem *> found;
        collect(learningPage(), [](QQuickItem *item) {
            return item->isVisible() && item->property("decodeScale").isValid() && item->property("front").isValid();
        }, found);
        return found;
    }

    QQuickItem *pathList() const
    {
        std::vector<QQuickItem *> found;
        collect(learningPage(), [](QQuickItem *item) {
            return item->objectName() == QLatin1String("learningCourseList");
        }, found);
        if (!found.empty())
            return found.front();
        // Without the named list, the tallest visible flickable of the page.
        collect(learningPage(), [](QQuickItem *item) {
            return item->isVisible() && item->inherits("QQuickFlickable");
        }, found);
        std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->property("contentHeight").toDouble() > b->property("contentHeight").toDouble();
        });
        return found.empty() ? nullptr : found.front();
    }

    bool waitFrames(size_t count)
    {
        const size_t target = m_swaps.size() + count;
        m_window->update();
        return spinUntil([&] { return m_swaps.size() >= target; }, 10000);
    }

    void trimRecords()
    {
        m_swaps.clear();
        m_ticks.clear();
    }

private:
    struct Swap
    {
        qint64 at = 0;
        qint64 synced = 0;
        qint64 cpu = 0;
        bool withPage = false;
    };

    void swapped(const Swap &swap)
    {
        m_swaps.push_back(swap);
        m_swaps.back().cpu = threadCpuNs();
        if (m_artworkSince >= 0 && m_artworkReady < 0 && artworkShown())
            m_artworkReady = m_clock.nsecsElapsed();
        // The first frame synced once the pictures were there.
        if (m_artworkReady >= 0 && m_artworkAt < 0 && swap.synced >= m_artworkReady)
            m_artworkAt = swap.at;
        m_window->update();
    }

    const Swap *frameSyncedAfter(qint64 from) const
    {
        for (const Swap &swap : m_swaps) {
            if (swap.synced > from)
                return &swap;
        }
        return nullptr;
    }

    const Swap *frameWithPage(qint64 from) const
    {
        for (const Swap &swap : m_swaps) {
            if (swap.synced > from && swap.withPage)
                return &swap;
        }
        return nullptr;
    }

    bool artworkShown() const
    {
        const std::vector<QQuickItem *> images = backdrops();
        if (!learningPage())
            return false;
        return std::all_of(images.begin(), images.end(), [](QQuickItem *image) {
            return image->property("front").toInt() >= 0 && image->property("loading").toInt() < 0;
        });
    }

    SlicedIncubation m_incubation;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QElapsedTimer m_clock;
    QTimer m_ticker;
    std::vector<Swap> m_swaps;
    std::atomic<qint64> m_synced{0};
    std::atomic<bool> m_syncedPage{false};
    QObject *m_loader = nullptr;
    std::vector<qint64> m_ticks;
    qint64 m_artworkSince = -1;
    qint64 m_artworkReady = -1;
    qint64 m_artworkAt = -1;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QmlTestSetup::installFontsAndStyle();
    const int rounds = std::max(2, argc > 1 ? QByteArray(argv[1]).toInt() : 8);

    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("settings.ini"));
    {
        QSettings ini(settings, QSettings::IniFormat);
        ini.setValue(QStringLiteral("history"), false);
        ini.setValue(QStringLiteral("manual"), true);
    }
    const QString store = folder.filePath(QStringLiteral("learning.json"));
    {
        QFile file(store);
        const QByteArray bytes = chapterFiveStore();
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            fprintf(stderr, "could not write the learner store\n");
            return 1;
        }
    }
    Session session(nullptr, QUrl(), QByteArray(), settings);
    session.finishGuide();
    LearningController learning(nullptr, store);
    int done = 0;
    int lastChapter = 0;
    for (const QVariant &row : learning.course()) {
        done += row.toMap().value(QStringLiteral("done")).toBool() ? 1 : 0;
        lastChapter = std::max(lastChapter, row.toMap().value(QStringLiteral("chapter")).toInt());
    }
    if (learning.profile().value(QStringLiteral("id")).toString().isEmpty() || done != finishedUnits) {
        fprintf(stderr, "the learner did not load (%d units done)\n", done);
        return 1;
    }

    Window window(&session, &learning);
    if (!window.valid() || !window.open()) {
        fprintf(stderr, "the window did not open\n");
        return 1;
    }
    const Stall idle = window.scroll(nullptr);
    const qint64 translatePeak = memoryKiB("VmHWM:");

    std::vector<double> learnFirst;
    std::vector<double> learnArtwork;
    std::vector<double> translateFirst;
    std::vector<double> ratios;
    std::vector<double> learnCpu;
    std::vector<double> translateCpu;
    std::vector<double> cpuRatios;
    for (int i = 0; i < rounds; ++i) {
        window.trimRecords();
        Shown learn;
        Shown translate;
        if (i % 2 == 0) {
            learn = window.showPage(QStringLiteral("learn"));
            translate = window.showPage(QStringLiteral("translate"));
        } else {
            translate = window.showPage(QStringLiteral("translate"));
            learn = window.showPage(QStringLiteral("learn"));
        }
        if (learn.firstFrameMs < 0 || translate.firstFrameMs < 0) {
            fprintf(stderr, "round %d: a page drew no frame\n", i);
            return 1;
        }
        printf("round %d: learning page %7.1f ms (artwork %7.1f ms, GUI-thread CPU %6.1f ms, longest tick gap %5.1f ms)"
               " | translate page %7.1f ms (CPU %6.1f ms, tick gap %5.1f ms)\n",
               i, learn.firstFrameMs, learn.artworkMs, learn.firstFrameCpuMs, learn.tickGapMs, translate.firstFrameMs,
               translate.firstFrameCpuMs, translate.tickGapMs);
        learnCpu.push_back(learn.firstFrameCpuMs);
        translateCpu.push_back(translate.firstFrameCpuMs);
        cpuRatios.push_back(learn.firstFrameCpuMs / std::max(0.001, translate.firstFrameCpuMs));
        learnFirst.push_back(learn.firstFrameMs);
        learnArtwork.push_back(learn.artworkMs);
        translateFirst.push_back(translate.firstFrameMs);
        ratios.push_back(learn.firstFrameMs / std::max(0.001, translate.firstFrameMs));
    }

    // Scroll the path from its top through both worlds to its end and back.
    window.trimRecords();
    window.showPage(QStringLiteral("learn"));
    QQuickItem *list = window.pathList();
    std::set<QString> pictures;
    Stall scrolled;
    if (list) {
        list->setProperty("contentY", list->property("originY"));
        window.waitFrames(5);
        const std::vector<QQuickItem *> images = window.backdrops();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            for (QQuickItem *image : images)
                pictures.insert(image->property("displayedSource").toUrl().toString());
        });
        sampler.start(20);
        scrolled = window.scroll(list);
        sampler.stop();
    }
    pictures.erase(QString());
    const qint64 learningPeak = memoryKiB("VmHWM:");

    printf("\nlearner: %d of %zu units done, last chapter %d; platform %s\n", done, size_t(learning.course().size()),
           lastChapter, qPrintable(QGuiApplication::platformName()));
    printf("show (median of %d rounds): learning page %.1f ms, with artwork %.1f ms | translate page %.1f ms\n", rounds,
           median(learnFirst), median(learnArtwork), median(translateFirst));
    printf("show ratio learning/translate: median of round ratios %.2f, max %.2f\n", median(ratios), maximum(ratios));
    printf("show GUI-thread CPU (median): learning page %.1f ms | translate page %.1f ms; median of round ratios %.2f\n",
           median(learnCpu), median(translateCpu), median(cpuRatios));
    printf("peak memory: translate page %.1f MiB, after the learning page was shown and scrolled %.1f MiB (x%.2f)\n",
           double(translatePeak) / 1024.0, double(learningPeak) / 1024.0,
           double(learningPeak) / std::max(1.0, double(translatePeak)));
    if (list) {
        printf("path scroll: longest frame gap %.1f ms over %d frames, longest GUI-thread gap %.1f ms | idle translate "
               "page: %.1f ms, %.1f ms\n",
               scrolled.frameGapMs, scrolled.frames, scrolled.tickGapMs, idle.frameGapMs, idle.tickGapMs);
    } else {
        printf("path scroll: no path list on the learning page\n");
    }
    printf("backdrop pictures shown:");
    for (const QString &picture : pictures)
        printf(" %s", qPrintable(picture.section(QLatin1Char('/'), -1)));
    printf("\n");

    // The whole application in its own processes, alternating the pages.
    const QString program = qEnvironmentVariableIsEmpty("SARVEL_EXECUTABLE")
        ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -3)
              + QStringLiteral("/Sarvel.app/Contents/MacOS/Sarvel")
        : qEnvironmentVariable("SARVEL_EXECUTABLE");
    if (!QFileInfo(program).isExecutable()) {
        printf("application peak memory: program not built (%s)\n", qPrintable(program));
        return 0;
    }
    std::vector<double> learnPeaks;
    std::vector<double> translatePeaks;
    std::vector<double> peakRatios;
    for (int i = 0; i < std::min(rounds, 4); ++i) {
        qint64 learnPeak = 0;
        qint64 translatePeakKiB = 0;
        if (i % 2 == 0) {
            learnPeak = applicationPeakKiB(program, true, 3000);
            translatePeakKiB = applicationPeakKiB(program, false, 3000);
        } else {
            translatePeakKiB = applicationPeakKiB(program, false, 3000);
            learnPeak = applicationPeakKiB(program, true, 3000);
        }
        if (learnPeak <= 0 || translatePeakKiB <= 0) {
            printf("application peak memory: the program drew no frame\n");
            return 1;
        }
        learnPeaks.push_back(double(learnPeak) / 1024.0);
        translatePeaks.push_back(double(translatePeakKiB) / 1024.0);
        peakRatios.push_back(double(learnPeak) / double(translatePeakKiB));
    }
    printf("application peak memory (median of %zu runs each): learning page %.1f MiB (max %.1f) | translate page "
           "%.1f MiB (x%.2f)\n",
           learnPeaks.size(), median(learnPeaks), maximum(learnPeaks), median(translatePeaks), median(peakRatios));
    return 0;
}
