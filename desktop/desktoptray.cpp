// The tray icon and its menu, the quick window's drop-down placement and the
// taskbar entry.
#include "desktop/desktop.h"

#include "resources/brand/brandpicture.h"
#include "session/session.h"
#include "desktop/platform/platform.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

namespace {

// Free space in pixels kept between the drop-down and the edges of the screen's available area.
constexpr int popupMargin = 8;

struct TrayItem
{
    const char* id;
    const char* english;
    const char* german;
};

// The ids become the actions' object names, by which buildTrayMenu() connects them and
// retranslateTrayMenu() finds their texts. A new entry needs a branch in buildTrayMenu(), or
// choosing it does nothing.
constexpr TrayItem trayItems[] = {
    {"open", "Open Sarvel", "Sarvel öffnen"},
    {"quick", "Quick translation", "Schnellübersetzung"},
    {"settings", "Settings…", "Einstellungen…"},
    {"quit", "Quit Sarvel", "Sarvel beenden"},
};

// True for a QA run that did not ask for the given feature; outside QA it is always false.
bool qaRunWithout(const char* option)
{
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.contains(QStringLiteral("--qa")) && !arguments.contains(QLatin1String(option));
}

} // namespace

// Needs a system tray, and in a QA run the --qa-menubar option as well.
bool Desktop::menuBarMode() const
{
    return !qaRunWithout("--qa-menubar") && trayAvailable();
}

bool Desktop::trayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void Desktop::buildTrayMenu()
{
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("trayMenu"));
    for (const TrayItem& item : trayItems) {
        if (qstrcmp(item.id, "quit") == 0)
            menu->addSeparator();
        QAction* action = menu->addAction(label(item.english, item.german));
        action->setObjectName(QLatin1String(item.id));
    }
    retranslateTrayMenu();
    // Includes the separator, which has no object name and so matches none of the ids.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        const QString id = action->objectName();
        if (id == QLatin1String("open"))
            connect(action, &QAction::triggered, this, &Desktop::openMain);
        else if (id == QLatin1String("quick"))
            connect(action, &QAction::triggered, this, [this] { quick(false); });
        else if (id == QLatin1String("settings"))
            connect(action, &QAction::triggered, this, [this] { showPage(QStringLiteral("settings")); });
        else if (id == QLatin1String("quit"))
            connect(action, &QAction::triggered, qApp, &QCoreApplication::quit);
    }
    m_tray.setContextMenu(menu);
    // The tray icon does not take ownership of its context menu, so the menu's deletion is tied to
    // the icon's end.
    connect(&m_tray, &QObject::destroyed, menu, &QObject::deleteLater);
    m_tray.setToolTip(QStringLiteral("Sarvel"));
    // Must follow setContextMenu(), because styleTrayMenu() reaches the menu through the tray
    // icon.
    styleTrayMenu();
}

// The menu follows the interface language, like every other text.
void Desktop::retranslateTrayMenu()
{
    QMenu* menu = m_tray.contextMenu();
    if (!menu)
        return;
    const QString locale = m_session->interfaceLocale();
    const bool rightToLeft = locale == QLatin1String("ar") || locale == QLatin1String("he");
    menu->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QList<QAction*> actions = menu->actions();
    // Changes the texts in place, so the connections and the menu itself remain. Actions are
    // matched by object name, not by position, since the separator shifts the positions.
    for (QAction* action : actions) {
        for (const TrayItem& item : trayItems) {
            if (action->objectName() == QLatin1String(item.id))
                action->setText(label(item.english, item.german));
        }
    }
}

bool Desktop::trayIconShown() const
{
    return m_tray.isVisible();
}

// The icon shows where a tray exists: in menu-bar mode as "Show tray icon"
// says, outside it (QA runs) for "Close to the system tray". Closing the last
// window ends Sarvel exactly when no icon could bring it back.
void Desktop::appearance()
{
    const QVariantMap preferences = m_session->preferences();
    const bool iconShown = trayAvailable()
        && preferences.value(menuBarMode() ? QStringLiteral("macShowMenuBar") : QStringLiteral("closeToTray")).toBool();
    // The picture is decoded only where a tray shows it.
    if (iconShown && m_tray.icon().isNull())
        m_tray.setIcon(QIcon(QPixmap::fromImage(brandPicture(QStringLiteral("logo-32")))));
    // Acts only on a change, so repeated calls do not restart the anchor watch.
    if (iconShown != m_tray.isVisible()) {
        m_tray.setVisible(iconShown);
        if (iconShown)
            followTrayIcon();
    }
    QGuiApplication::setQuitOnLastWindowClosed(!iconShown);
    // A hidden tray icon always goes with a taskbar entry, so the application stays reachable.
    const bool dock = !iconShown || !menuBarMode() || preferences.value(QStringLiteral("macShowDock")).toBool();
    // The platform is called only when the entry really changes. For example, in menu-bar mode
    // with the icon shown and "macShowDock" off, the entry goes; hiding the icon brings it back.
    if (dock != m_dockVisible) {
        m_dockVisible = dock;
        m_platform->setTaskbarEntry(m_mainWindow, dock);
    }
}

void Desktop::updateAppearance()
{
    appearance();
    emit capabilityChanged();
}

// A newly shown icon may get its final position late. This allows 30 checks, 100 ms apart, so
// about three seconds of following it.
void Desktop::followTrayIcon()
{
    m_anchorChecks = 30;
    m_anchorWatch.start(100);
}

// Moves the open drop-down when the icon's position differs from the one it was last placed by. A
// hidden or pinned window, or one not opened as a drop-down, stays where it is. The watch stops
// when the checks are used up or the icon disappears, though that last tick may still move the
// window.
void Desktop::checkTrayAnchor()
{
    if (--m_anchorChecks <= 0 || !m_tray.isVisible())
        m_anchorWatch.stop();
    QWindow* window = quickWindow();
    if (menuBarGeometry() == m_placedAnchor || !window || !window->isVisible()
        || !window->property("menuBarPopup").toBool() || window->property("pinned").toBool())
        return;
    prepareMenuBarWindow(window);
}

void Desktop::onTrayChanged()
{
    // Runs first, so the icon's state is up to date before the test below.
    appearance();
    emit capabilityChanged();
    if (m_tray.isVisible())
        return;
    // Nothing could bring a hidden window back now.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Popups and tooltips do not count: they would leave the user with no window to work in.
    const bool shown = std::any_of(windows.cbegin(), windows.cend(), [](const QWindow* window) {
        return window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::ToolTip;
    });
    if (!shown && m_mainWindow)
        openMain();
}

void Desktop::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A plain click toggles the drop-down. The rest handles just the context menu, and only while
    // an unpinned drop-down is open.
    if (reason == QSystemTrayIcon::Trigger) {
        toggleMenuBar();
        return;
    }
    QMenu* menu = m_tray.contextMenu();
    QWindow* window = quickWindow();
    if (reason != QSystemTrayIcon::Context || !menu || !window || !window->isVisible()
        || !window->property("menuBarPopup").toBool() || window->property("pinned").toBool())
        return;
    // The open drop-down would close as the menu takes the focus, and take the
    // menu with it: it goes first, and the menu opens again once it is gone.
    const QPoint place = QCursor::pos();
    // Not dismissQuick(), which would also bring the former application to the front just before
    // the menu opens.
    dismissMenuBarQuick();
    window->hide();
    // The position was saved earlier because the pointer may move during the 150 ms. With the menu
    // as context object, the call is dropped if the menu is deleted first; the visibility test
    // keeps an open menu in place.
    QTimer::singleShot(150, menu, [menu, place] {
        if (!menu->isVisible())
            menu->popup(place);
    });
}

void Desktop::toggleMenuBar()
{
    QWindow* window = quickWindow();
    // A pinned window is not closed by the click; it falls through to quick() like a hidden one.
    if (window && window->isVisible() && !window->property("pinned").toBool()) {
        window->close();
        return;
    }
    quick(false);
}

void Desktop::dismissMenuBarQuick()
{
    // Drops the result of a selection read still running, which would otherwise open the window
    // again.
    ++m_quickGeneration;
    m_session->dismissQuick();
}

// Returns an empty rectangle when the icon is hidden or its position is unknown; callers test
// isValid() before using it.
QRect Desktop::menuBarGeometry() const
{
    if (!m_tray.isVisible())
        return {};
    const QRect geometry = m_tray.geometry();
    return geometry.isValid() ? geometry : QRect();
}

// Sizes and places the quick window near the tray icon. Without a known icon position, the pointer
// chooses the screen and the window goes to its upper right corner.
void Desktop::prepareMenuBarWindow(QWindow* window)
{
    if (!window)
        return;
    const QRect anchor = menuBarGeometry();
    // Remembered for checkTrayAnchor(), which places the window again only when the icon's
    // geometry differs from this.
    m_placedAnchor = anchor;
    const QPoint reference = anchor.isValid() ? anchor.center() : QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(reference);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize minimum = window->minimumSize();
    // At least the window's minimum and at most the available width less both margins: 1904 on an
    // area 1920 wide.
    const int width = std::min(area.width() - 2 * popupMargin, std::max(minimum.width(), window->width()));
    const int height = std::min(area.height() - 2 * popupMargin, std::max(minimum.height(), window->height()));
    window->resize(width, height);

    int x = area.right() - width - popupMargin;
    int y = area.top() + popupMargin;
    if (anchor.isValid()) {
        x = anchor.center().x() - width / 2;
        // A tray at the bottom of the screen opens the window above its icon.
        y = anchor.center().y() > area.center().y() ? anchor.top() - popupMargin - height
                                                    : anchor.bottom() + popupMargin;
    }
    // Keeps the window inside the area. QRect's right() and bottom() are the last pixel inside, so
    // subtracting 7 leaves 8 free pixels. For an area with rows 0 to 1039, a window 600 high and
    // an icon at row 1044, y starts as 1044 - 8 - 600 = 436 and is limited to 1039 - 600 - 7 =
    // 432. The window then ends at row 1031.
    x = std::max(area.left() + popupMargin, std::min(area.right() - width - 7, x));
    y = std::max(area.top() + popupMargin, std::min(area.bottom() - height - 7, y));
    window->setPosition(x, y);
}

void Desktop::trayNotice()
{
    // Without a visible icon there is nothing the notice could come from.
    if (!m_tray.isVisible())
        return;
    m_tray.showMessage(label("Sarvel is still running", "Sarvel läuft weiter"),
        label("Open the tray menu and choose Quit to exit.", "Öffne das Menü im Infobereich und wähle Beenden."),
        QSystemTrayIcon::Information, 4000);
}

QVariantMap Desktop::menuBarState() const
{
    const QRect anchor = menuBarGeometry();
    const bool valid = anchor.isValid();
    // The two shortcut entries tell whether the key is held now, not whether one is stored.
    // Without a valid position, all anchor values are 0.
    return {
        {QStringLiteral("iconVisible"), m_tray.isVisible()},
        {QStringLiteral("dockVisible"), m_dockVisible},
        {QStringLiteral("quickShortcut"), m_registered[0]},
        {QStringLiteral("ocrShortcut"), m_registered[1]},
        {QStringLiteral("anchorX"), valid ? anchor.left() : 0},
        {QStringLiteral("anchorY"), valid ? anchor.top() : 0},
        {QStringLiteral("anchorWidth"), valid ? anchor.width() : 0},
        {QStringLiteral("anchorHeight"), valid ? anchor.height() : 0},
    };
}

void Desktop::testDockReopen()
{
    // The signal is sent only in QA runs; elsewhere the call has no effect.
    if (QCoreApplication::arguments().contains(QStringLiteral("--qa")))
        emit dockReopenRequested();
}

void Desktop::styleTrayMenu()
{
    QMenu* menu = m_tray.contextMenu();
    if (!menu)
        return;
    QFont font(QStringLiteral("Geist"));
    font.setPixelSize(14);
    menu->setFont(font);
    // In high contrast the sheet is removed, so the system's own colours apply instead of fixed
    // ones.
    if (highContrast()) {
        menu->setStyleSheet(QString());
        return;
    }
    const QString theme = m_session->preferences().value(QStringLiteral("theme")).toString();
    // The desktop's palette: the menu's own already carries the last style sheet.
    const bool dark = theme == QLatin1String("dark")
        || (theme == QLatin1String("system")
            && QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    // The order matches the places in the sheet below: background, text, border and separator,
    // selected item, disabled text. Both lists need five entries.
    const QStringList colours = dark
        ? QStringList{QStringLiteral("#242220"), QStringLiteral("#f6f3ee"), QStringLiteral("#413b35"),
              QStringLiteral("#3b3731"), QStringLiteral("#c6bfb5")}
        : QStringList{QStringLiteral("#ffffff"), QStringLiteral("#343433"), QStringLiteral("#e9e5df"),
              QStringLiteral("#f2f0ed"), QStringLiteral("#625e59")};
    menu->setStyleSheet(
        QStringLiteral("QMenu {background:%1;color:%2;border:1px solid %3;border-radius:8px;padding:6px;}"
                       "QMenu::item {padding:8px 16px;min-height:20px;border-radius:4px;}"
                       "QMenu::item:selected {background:%4;} QMenu::item:disabled {color:%5;}"
                       "QMenu::separator {height:1px;background:%3;margin:6px 10px;}")
            .arg(colours.at(0), colours.at(1), colours.at(2), colours.at(3), colours.at(4)));
}
