// The translate window as a user feels it with a full history (200 entries,
// about 8 MB) whose History page was visited: the longest gap between frames
// while a sentence is typed and translated (and so recorded), against the
// same typing in a window whose history is off. Both windows are the real
// main window on a real session in its mock mode (the other context objects
// are the interface tests' fakes), drawn without pause so that any stall of
// the GUI thread shows as a gap. The rounds alternate between the two
// windows; the first round of each is the first translation after the visit.
//
//   bench_historywindow [rounds]     (QT_QPA_PLATFORM=offscreen unless set)
#include "app/imageproviders.h"
#include "session/session.h"
#include "core/historystore.h"
#include "benchsupport.h"
#include "historyfixture.h"
#include "qml/qmltestsetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Round
{
    double longestGapMs = 0;
    // Around the result: from asking for the translation to 300 ms after it completed.
    double resultGapMs = 0;
    double recordMs = 0;
};

// One main window on its own session and engine, drawing frame after frame.
class Window
{
public:
    Window(const QString &folder, bool history)
    {
        const QString settings = folder + QStringLiteral("/settings.ini");
        {
            QSettings ini(settings, QSettings::IniFormat);
            ini.setValue(QStringLiteral("history"), history);
            ini.setValue(QStringLiteral("manual"), true);
        }
        m_session = std::make_unique<Session>(nullptr, QUrl(), QByteArray(), settings);
        m_session->finishGuide();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine->addImageProvider(QStringLiteral("icons"), new IconProvider);
        m_engine->addImageProvider(QStringLiteral("brand"), new BrandImageProvider);
        m_engine->rootContext()->setContextProperty(QStringLiteral("app"), m_session.get());
        QmlTestSetup::installFakes(m_engine.get());
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zidaririzi/Main.qml")));
        m_window = m_engine->rootObjects().isEmpty() ? nullptr
                                                     : qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        if (!m_window)
            return;
        m_window->resize(1280, 800);
        QObject::connect(m_window, &QQuickWindow::frameSwapped, m_window, [this] {
            m_swaps.push_back(m_clock.nsecsElapsed());
            QMetaObject::invokeMethod(m_window, &QQuickWindow::update, Qt::QueuedConnection);
        });
        QObject::connect(m_session.get(), &Session::historyChanged, m_session.get(),
                         [this] { m_recorded = m_clock.nsecsElapsed(); });
        m_clock.start();
    }

    bool valid() const { return m_window != nullptr; }
    Session &session() { return *m_session; }

    // Shows the window, builds its workspace and visits the History page.
    bool open()
    {
        show();
        QMetaObject::invokeMethod(m_window, "ensureWorkspace");
        m_window->setProperty("page", QStringLiteral("history"));
        waitFrames(5);
        m_window->setProperty("page", QStringLiteral("translate"));
        waitFrames(5);
        hide();
        return QTest::qWaitFor([this] { return m_session->state() != QLatin1String("busy"); }, 1000);
    }

    // Types a sentence, asks for its translation and waits for it.
    Round translate(const QString &text)
    {
        show();
        waitFrames(5);
        QObject *workspace = m_window->property("workspace").value<QObject *>();
        auto *editor = workspace ? workspace->property("sourceEditor").value<QQuickItem *>() : nullptr;
        if (editor)
            editor->forceActiveFocus();
        waitFrames(2);
        m_swaps.clear();
        m_recorded = -1;
        const qint64 start = m_clock.nsecsElapsed();
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : text) {
            QTest::keyClick(m_window, character.toLatin1());
            QTest::qWait(40);
        }
        const qint64 asked = m_clock.nsecsElapsed();
        QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
        if (!QTest::qWaitFor([this] { return m_session->state() == QLatin1String("complete"); }, 10000))
            fprintf(stderr, "the translation did not complete within 10 s\n");
        QTest::qWait(300);
        const qint64 end = m_clock.nsecsElapsed();
        Round round;
        round.longestGapMs = longestGap(start, end);
        round.resultGapMs = longestGap(asked, end);
        round.recordMs = m_recorded < 0 ? -1 : double(m_recorded - start) / 1e6;
        hide();
        return round;
    }

private:
    void show()
    {
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window))
            fprintf(stderr, "the window was not exposed\n");
    }

    void hide()
    {
        m_window->hide();
        QTest::qWait(50);
    }

    void waitFrames(size_t count)
    {
        const size_t target = m_swaps.size() + count;
        m_window->update();
        if (!QTest::qWaitFor([&] { return m_swaps.size() >= target; }, 5000))
            fprintf(stderr, "fewer than %zu frames within 5 s\n", count);
    }

    // The longest time without a new frame between from and to.
    double longestGap(qint64 from, qint64 to) const { return Bench::longestGap(m_swaps, from, to); }

    std::unique_ptr<Session> m_session;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QElapsedTimer m_clock;
    std::vector<qint64> m_swaps;
    qint64 m_recorded = -1;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print(const char *name, const std::vector<Round> &rounds)
{
    std::vector<double> longest;
    std::vector<double> around;
    for (size_t i = 1; i < rounds.size(); ++i) {
        longest.push_back(rounds[i].longestGapMs);
        around.push_back(rounds[i].resultGapMs);
    }
    printf("%-12s first: longest gap %7.1f ms, around the result %7.1f ms | later (median, max): longest %6.1f %6.1f ms, "
           "around the result %6.1f %6.1f ms\n",
           name, rounds.front().longestGapMs, rounds.front().resultGapMs, median(longest),
           longest.empty() ? 0 : *std::max_element(longest.begin(), longest.end()), median(around),
           around.empty() ? 0 : *std::max_element(around.begin(), around.end()));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QmlTestSetup::installFontsAndStyle();
    const int rounds = std::max(2, argc > 1 ? QByteArray(argv[1]).toInt() : 8);

    // The window without history comes first: a session with history off
    // deletes the history file when it starts.
    QTemporaryDir folder;
    HistoryStore::setDirectory(folder.path());
    QDir().mkpath(folder.filePath(QStringLiteral("off")));
    QDir().mkpath(folder.filePath(QStringLiteral("on")));
    Window off(folder.filePath(QStringLiteral("off")), false);
    if (!HistoryStore::write(folder.filePath(QStringLiteral("history.bin")),
                             HistoryFixture::json(HistoryFixture::fullHistory()))) {
        fprintf(stderr, "could not write the history\n");
        return 1;
    }
    Window on(folder.filePath(QStringLiteral("on")), true);
    if (!off.valid() || !on.valid() || on.session().history().size() != HistoryFixture::entries) {
        fprintf(stderr, "the windows or the history did not load\n");
        return 1;
    }
    on.session().waitForHistoryWrite();
    if (!off.open() || !on.open()) {
        fprintf(stderr, "a window did not settle\n");
        return 1;
    }

    std::vector<Round> withHistory;
    std::vector<Round> without;
    for (int i = 0; i < rounds; ++i) {
        // The built-in examples know this sentence in any case; a new case
        // each round keeps the result cache out of the way.
        QString text = QStringLiteral("hallo welt");
        for (int letter = 0, bit = 0; letter < text.size(); ++letter) {
            if (text.at(letter) != QLatin1Char(' ') && ((i + 1) >> bit++) & 1)
                text[letter] = text.at(letter).toUpper();
        }
        // Which window goes first alternates, so drift falls on both alike.
        if (i % 2 == 0) {
            withHistory.push_back(on.translate(text));
            without.push_back(off.translate(text));
        } else {
            without.push_back(off.translate(text));
            withHistory.push_back(on.translate(text));
        }
        on.session().waitForHistoryWrite();
    }
    for (int i = 0; i < rounds; ++i) {
        printf("round %d: history %6.1f ms (around the result %6.1f, recorded at %6.0f ms) | off %6.1f ms (%6.1f)\n", i,
               withHistory[size_t(i)].longestGapMs, withHistory[size_t(i)].resultGapMs, withHistory[size_t(i)].recordMs,
               without[size_t(i)].longestGapMs, without[size_t(i)].resultGapMs);
    }
    print("history on", withHistory);
    print("history off", without);
    printf("entries %lld\n", qlonglong(on.session().history().size()));
    return 0;
}
