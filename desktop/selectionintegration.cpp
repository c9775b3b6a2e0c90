/*
 * Manages the replacing of a remembered selection, while reading, capturing and replacing
 * themselves give fixed answers. remember() stores a destination, sourceChanged() drops it once
 * the source text no longer matches, and insert() uses it up, running replace() on a pool thread
 * and reporting through inserted(). The busy flag admits one insertion at a time.
 */
#include "desktop/selectionintegration.h"

#include "core/text.h"

#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

SelectionIntegration::SelectionIntegration(QObject* parent)
    : QObject(parent)
{
}

SelectionIntegration::~SelectionIntegration()
{
    // A pool task may outlive this object; it shares ownership of the flag, which therefore stays
    // valid for it.
    if (m_insertionCancel)
        m_insertionCancel->store(true);
    ++m_generation;
    delete m_button;
}

void SelectionIntegration::configure(bool enabled, const QString& exclusions, bool, const QString&, const QString&)
{
    ++m_generation;
    m_exclusions = exclusions;
    m_enabled = enabled;
}

void SelectionIntegration::hide()
{
    ++m_generation;
    if (m_button)
        m_button->hide();
    m_foreground = 0;
}

void SelectionIntegration::poll()
{
}

SelectionIntegration::ReadResult SelectionIntegration::readSelectedText(quint64) const
{
    return {};
}

std::shared_ptr<SelectionDestination> SelectionIntegration::capture(quint64, const QString&) const
{
    return {};
}

QString SelectionIntegration::replace(const SelectionDestination&, const QString&, const QString&,
    const std::atomic<bool>*)
{
    return QStringLiteral("insertionUnavailable");
}

void SelectionIntegration::remember(std::shared_ptr<SelectionDestination> destination)
{
    m_destination = std::move(destination);
    emit changed();
}

void SelectionIntegration::sourceChanged(const QString& source)
{
    if (!m_destination || Core::normalize(m_destination->text) == source)
        return;
    m_destination.reset();
    emit changed();
}

void SelectionIntegration::insert(const QString& source, const QString& translation)
{
    if (!m_destination || m_busy || Core::normalize(m_destination->text) != source)
        return;
    // Takes the destination out, so a second call for the same selection finds none and returns.
    const std::shared_ptr<SelectionDestination> destination = std::move(m_destination);
    m_destination.reset();
    m_busy = true;
    ++m_generation;
    if (m_button)
        m_button->hide();
    m_foreground = 0;
    emit changed();

    auto* watcher = new QFutureWatcher<QString>(this);
    // Connected before the future is set, so even an immediate finish is noticed. With this object
    // as context, the handler runs on its thread and may change members.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        const QString error = watcher->result();
        watcher->deleteLater();
        m_busy = false;
        emit changed();
        emit inserted(error.isEmpty(), error);
    });
    m_insertionCancel = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> cancel = m_insertionCancel;
    const QString exclusions = m_exclusions;
    // Works on copies and a static function, so the pool thread touches no member.
    watcher->setFuture(QtConcurrent::run([destination, translation, exclusions, cancel] {
        return replace(*destination, translation, exclusions, cancel.get());
    }));
}

void SelectionIntegration::cancelInsertion()
{
    if (m_insertionCancel)
        m_insertionCancel->store(true);
}
