// The quick window: opening it, with the selection of the frontmost
// application read through accessibility, and dismissing it.
#include "desktop/desktop.h"

#include "session/session.h"
#include "core/text.h"
#include "desktop/platform/platform.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Larger selections are not read at all.
constexpr int selectionLimit = 100000;
// Beyond this many characters the text goes to the main window's review.
constexpr int quickLimit = 5000;

} // namespace

void Desktop::quick(bool capture)
{
    // Read before any window of ours opens, because dismissQuick() later hands the focus back to
    // this process.
    m_frontmostProcess = m_platform->activeProcess();
    if (capture && excluded(m_frontmostProcess)) {
        capability(QStringLiteral("excluded"));
        return;
    }
    // Each accepted request gets a new number. A selection read still running for an older number
    // finds the mismatch and drops its result. An excluded application returns above, so it leaves
    // the number alone.
    const quint64 generation = ++m_quickGeneration;
    clearMessage();
    if (!capture) {
        m_session->beginQuick();
        emit prepareQuickRequested();
        emit quickRequested();
        return;
    }
    readSelection(generation, m_frontmostProcess);
}

// Reads the selection on a pool thread so that a slow application cannot block the interface. The
// result comes back through the watcher's finished signal in this object's thread and goes on to
// finishQuick().
void Desktop::readSelection(quint64 generation, quint64 process)
{
    auto* watcher = new QFutureWatcher<SelectedText>(this);
    // Connected before setFuture(), so a read that finishes at once is not missed.
    connect(watcher, &QFutureWatcher<SelectedText>::finished, this, [this, watcher, generation, process] {
        const SelectedText captured = watcher->result();
        // Comes before the generation check, so outdated reads release their watcher too.
        watcher->deleteLater();
        if (generation != m_quickGeneration)
            return;
        // The user switched applications during the read: that text is not what they meant.
        if (m_platform->activeProcess() != process) {
            // Empty text with the unavailable flag still opens the quick window, only without a
            // translation.
            finishQuick(generation, QString(), true);
            return;
        }
        finishQuick(generation, captured.text, captured.unavailable);
    });
    const Platform::SelectionReader reader = m_platform->selectionReader();
    // The task captures the reader and process by value and never touches Desktop from the other
    // thread.
    watcher->setFuture(QtConcurrent::run([reader, process] { return reader(process, selectionLimit); }));
}

void Desktop::finishQuick(quint64 generation, const QString& text, bool unavailable)
{
    if (generation != m_quickGeneration)
        return;
    if (unavailable)
        capability(QStringLiteral("selectionUnavailable"));
    // Exactly 5000 still fits the quick window; 5001 goes to the main window.
    if (Core::count(text) > quickLimit) {
        m_session->review(text);
        openMain();
        return;
    }
    m_session->beginQuick();
    m_session->setSource(QString());
    m_session->setSource(text);
    emit prepareQuickRequested();
    emit quickRequested();
    if (!text.trimmed().isEmpty())
        m_session->translate(false);
}

void Desktop::finishSelectedQuick(quint64 generation, quint64, const QString& text, bool unavailable)
{
    if (generation == m_quickGeneration)
        finishQuick(generation, text, unavailable);
}

void Desktop::dismissQuick()
{
    // Makes a running read outdated, so it cannot reopen the window just dismissed.
    ++m_quickGeneration;
    m_session->dismissQuick();
    // Zero means no process was recorded, and our own process needs no activation.
    if (m_frontmostProcess != 0 && m_frontmostProcess != quint64(QCoreApplication::applicationPid()))
        m_platform->activateProcess(m_frontmostProcess);
}

void Desktop::copy()
{
    if (m_session->state() != QLatin1String("complete"))
        return;
    QGuiApplication::clipboard()->setText(m_session->output());
    emit m_session->toast(QStringLiteral("copied"));
}

QString Desktop::clipboardText() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may return no data object at all, hence the null test.
    return data && data->hasText() ? data->text() : QString();
}
