// The selection integration's wiring, the login item and the system settings.
#include "desktop/desktop.h"

#include "session/session.h"
#include "desktop/loginitem.h"
#include "desktop/selectionintegration.h"

#include "buildsettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

// Creates the selection integration as a child of Desktop and connects it both ways. Its signals
// open the quick window, switch off the button preference or report an insertion's result, while
// session signals cancel its work, tell it of a new source and reconfigure it. The login item and
// the settings entry are separate calls that do not touch it.
void Desktop::initializeSelectionIntegration()
{
    m_selection = new SelectionIntegration(this);
    connect(m_selection, &SelectionIntegration::changed, this, &Desktop::capabilityChanged);
    // The exclusion list is checked for the process the signal names; quick() then repeats the
    // check for the process active at that moment.
    connect(m_selection, &SelectionIntegration::activated, this, [this](quintptr foreground) {
        if (!excluded(foreground))
            quick(true);
    });
    connect(m_selection, &SelectionIntegration::disabled, this,
        [this] { m_session->preference(QStringLiteral("selectionButton"), false); });
    connect(m_selection, &SelectionIntegration::inserted, this, [this](bool success, const QString& error) {
        if (success) {
            capability(QStringLiteral("inserted"));
            emit insertionCompleted();
        } else {
            capability(error);
        }
    });
    connect(m_session, &Session::stopDesktopWork, m_selection, &SelectionIntegration::cancelInsertion);
    connect(m_session, &Session::changed, m_selection, [this] { m_selection->sourceChanged(m_session->source()); });
    connect(m_session, &Session::preferencesChanged, this, &Desktop::refreshSelectionButton);
    connect(this, &Desktop::hideForCapture, m_selection, &SelectionIntegration::hide);
    // Applies the stored preferences once at start, since the connection above reacts only to
    // later changes.
    refreshSelectionButton();
}

void Desktop::refreshSelectionButton()
{
    // Harmless before initializeSelectionIntegration() has run.
    if (!m_selection)
        return;
    const QVariantMap preferences = m_session->preferences();
    // Any theme other than "dark" or "system" gives the light look; "system" counts as dark when
    // the window colour's lightness is below 128.
    const QString theme = preferences.value(QStringLiteral("theme")).toString();
    // Qt 6.4 has no colour-scheme query; the palette's window colour tells dark from light.
    const bool dark = theme == QLatin1String("dark")
        || (theme == QLatin1String("system") && QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    m_selection->configure(false, preferences.value(QStringLiteral("exclusions")).toString(), dark,
        label("Translate selection", "Auswahl übersetzen"),
        label("Disable selection button", "Auswahl-Schaltfläche deaktivieren"));
}

void Desktop::updateLaunchAgent()
{
    // A QA run must not change the login items of the machine it runs on.
    if (QCoreApplication::arguments().contains(QStringLiteral("--qa")))
        return;
    LoginItem::update(m_session->preferences().value(QStringLiteral("startup")).toBool(),
        QStringLiteral(SARVEL_BUNDLE_ID), QCoreApplication::applicationFilePath());
}

// No desktop here offers privacy panes to link to, so nothing opens.
void Desktop::openWindowsSettings(const QString&)
{
}
