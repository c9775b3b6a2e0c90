// The quick popup's workspace: parking the main window's workspace while the
// popup is active, and the popup's own workspace between openings.
#include "session/session.h"

#include "core/languages.h"

Session::WorkspaceSaved Session::saveWorkspace() const
{
    return WorkspaceSaved{snapshot(), m_swapSaved, m_alternativeSaved, m_undoKind, cacheKey()};
}

void Session::restoreWorkspace(const WorkspaceSaved &saved)
{
    invalidate();
    m_composing = false;
    const Saved &current = saved.current;
    restoreSource(current);
    // A parked result is shown again only if the same request would give it.
    const bool resultBack = current.state == QLatin1String("complete") && cacheKey() == saved.cacheKey;
    if (resultBack) {
        m_outputText = current.output;
        m_state = QStringLiteral("complete");
    } else {
        m_state = m_sourceText.trimmed().isEmpty() ? QStringLiteral("empty") : QStringLiteral("typing");
    }
    m_swapSaved = saved.swapSaved;
    m_undoKind = saved.undoKind;
    m_alternativeSaved = resultBack ? saved.alternativeSaved : std::nullopt;
    persistDirection();
    emit changed();
    if (!resultBack)
        schedule();
}

void Session::beginQuick()
{
    if (m_workspaceSaved)
        return;
    m_workspaceSaved = saveWorkspace();
    if (m_quickSaved) {
        restoreWorkspace(*m_quickSaved);
        return;
    }

    QString home = m_preferences.value(QStringLiteral("home")).toString();
    QString other = m_preferences.value(QStringLiteral("other")).toString();
    const QStringList pair = m_preferences.value(QStringLiteral("quickPair")).toStringList();
    if (pair.size() == 2 && Core::validLanguage(pair.at(0)) && Core::validLanguage(pair.at(1))
        && Core::distinctPair(pair.at(0), pair.at(1))) {
        home = pair.at(0);
        other = pair.at(1);
    } else if (m_direction.pinned && m_direction.target != other && Core::distinctPair(home, m_direction.target)) {
        // A fixed main target is what the user translates into now; a target in
        // the home language would leave a pair of one language, so it is skipped.
        other = m_direction.target;
    }

    m_sourceText.clear();
    invalidate();
    m_composing = false;
    m_swapSaved.reset();
    m_undoKind = QStringLiteral("swap");
    m_direction.home = home;
    m_direction.other = other;
    m_direction.source = QStringLiteral("auto");
    m_direction.detected.clear();
    m_direction.pinned = false;
    m_direction.target = other;
    loadDirection(QStringLiteral("quickDirection"));
    preference(QStringLiteral("quickPair"), QStringList{m_direction.home, m_direction.other});
    emit changed();
}

void Session::dismissQuick()
{
    if (!m_workspaceSaved)
        return;
    m_quickSaved = saveWorkspace();
    const WorkspaceSaved main = *m_workspaceSaved;
    m_workspaceSaved.reset();
    restoreWorkspace(main);
}

void Session::acceptQuick()
{
    if (!m_workspaceSaved)
        return;
    m_quickSaved = saveWorkspace();
    clearInsight();
    m_swapSaved = m_workspaceSaved->current;
    m_undoKind = QStringLiteral("transfer");
    m_workspaceSaved.reset();
    m_direction.pinned = true;
    persistDirection();
    emit changed();
}
