// Preferences of the session: loading with defaults, the single write path.
#include "session/session.h"

#include "core/languages.h"
#include "core/localization.h"

#include <QJSValue>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>

namespace {

// The value serves twice: as the fallback when loading and, through its type, as the pattern that
// stored and given values are converted to.
struct Default
{
    const char *key;
    QVariant value;
};

// The preferences with a default, in their declared order.
const QList<Default> &defaults()
{
    // Defaults must be bool, int, QString or QStringList. convertLike() refuses other types, so
    // such a preference would stay at its default on load and could not be changed through
    // preference().
    static const QList<Default> table = {
        {"guideRevision", 0},
        {"theme", QStringLiteral("system")},
        {"uiLanguage", QStringLiteral("system")},
        {"editorSize", 20},
        {"manual", false},
        {"history", false},
        {"retention", 30},
        {"closeToTray", false},
        {"startup", false},
        {"reducedMotion", false},
        {"learningScenery", QStringLiteral("auto")},
        {"speechRate", 0},
        {"speechMode", QStringLiteral("offline")},
        {"offlineVoice", 0},
        {"voice", QString()},
        {"home", QStringLiteral("de")},
        {"other", QStringLiteral("en-US")},
        {"quickShortcut", QStringLiteral("Ctrl+Alt+T")},
        {"ocrShortcut", QStringLiteral("Ctrl+Alt+O")},
        {"exclusions", QString()},
        {"selectionButton", false},
        {"recentLanguages", QStringList{QStringLiteral("de"), QStringLiteral("en-US"), QStringLiteral("fr")}},
        {"favoriteLanguages", QStringList{QStringLiteral("de"), QStringLiteral("en-US")}},
    };
    return table;
}

const QStringList &learningSceneries()
{
    // loadPreferences() replaces a value outside this list with "auto", while preference() ignores
    // it and keeps the current one.
    static const QStringList sceneries = {
        QStringLiteral("auto"),    QStringLiteral("global"), QStringLiteral("uk"),     QStringLiteral("us"),
        QStringLiteral("portugal"), QStringLiteral("brazil"), QStringLiteral("france"), QStringLiteral("germany"),
        QStringLiteral("scotland"), QStringLiteral("spain"),  QStringLiteral("italy"),  QStringLiteral("japan"),
        QStringLiteral("korea"),   QStringLiteral("taiwan"),
    };
    return sceneries;
}

const QStringList kSpeechModes = {QStringLiteral("offline"), QStringLiteral("online"), QStringLiteral("device")};

// Bool is left out on purpose of the list: the converters test it separately before or beside this
// check.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Text counts only as true, false, 1 or 0, ignoring case and surrounding spaces. The number 2 is
// therefore true, but the text "2" gives nothing and leaves the choice to the caller.
std::optional<bool> asBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
    }
    return std::nullopt;
}

std::optional<int> asInt(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (!isNumber(value) && value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    bool ok = false;
    // Numbers and text share one path through a string, and fractions are cut toward zero: "7.9"
    // gives 7, "-7.9" gives -7, and "1e12" ends at 2147483647.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // Out-of-range numbers saturate; the clamped keys then land on their bounds.
    const double limited = std::clamp(std::trunc(number), double(std::numeric_limits<int>::min()),
                                      double(std::numeric_limits<int>::max()));
    return int(limited);
}

// Bytes are read as UTF-8, and numbers and booleans become their text. Lists, maps and invalid
// values give nothing.
std::optional<QString> asString(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    if (value.typeId() == QMetaType::Bool || isNumber(value))
        return value.toString();
    return std::nullopt;
}

std::optional<QStringList> asStringList(const QVariant &value)
{
    // An INI store gives a list of one back as a plain string, and none as empty.
    if (!value.isValid())
        return QStringList();
    // The string becomes a single entry and is not split, so "de,fr" would be one entry rather
    // than two.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        return text.isEmpty() ? QStringList() : QStringList{text};
    }
    if (value.typeId() != QMetaType::QStringList && value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    // One entry that cannot become text rejects the whole list, so callers do not get a shortened
    // one.
    for (const QVariant &entry : value.toList()) {
        const auto text = asString(entry);
        if (!text)
            return std::nullopt;
        list.append(*text);
    }
    return list;
}

// The value in the type of the given default, or nothing when it cannot be one.
std::optional<QVariant> convertLike(QVariant value, const QVariant &prototype)
{
    // Arrays and objects from QML can arrive wrapped in a QJSValue. Without unwrapping, the type
    // checks below would see an unknown type and refuse them.
    if (value.typeId() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    switch (prototype.typeId()) {
    case QMetaType::Bool:
        if (const auto result = asBool(value))
            return QVariant(*result);
        return std::nullopt;
    case QMetaType::Int:
        if (const auto result = asInt(value))
            return QVariant(*result);
        return std::nullopt;
    case QMetaType::QString:
        if (const auto result = asString(value))
            return QVariant(*result);
        return std::nullopt;
    case QMetaType::QStringList:
        if (const auto result = asStringList(value))
            return QVariant(*result);
        return std::nullopt;
    // An invalid prototype ends up here too, which is how preference() turns away a name that
    // prototypeOf() does not know.
    default:
        return std::nullopt;
    }
}

// Extends the table by the names that are loaded or set outside it. Only the type of the result
// matters to preference(), so false for macShowMenuBar does not contradict its default of true in
// loadPreferences().
QVariant prototypeOf(const QString &name)
{
    for (const Default &entry : defaults()) {
        if (name == QLatin1String(entry.key))
            return entry.value;
    }
    if (name == QLatin1String("macShowDock") || name == QLatin1String("macShowMenuBar")
        || name == QLatin1String("mock"))
        return false;
    if (name == QLatin1String("quickPair"))
        return QStringList();
    return {};
}

// Duplicates are judged after the mapping, so two codes that map to the same picker language
// collapse into the first one's place.
QStringList pickerList(const QStringList &codes, bool dropDuplicates)
{
    QStringList list;
    for (const QString &code : codes) {
        const QString picked = Core::pickerLanguage(code);
        if (!dropDuplicates || !list.contains(picked))
            list.append(picked);
    }
    return list;
}

} // namespace

void Session::loadPreferences()
{
    // Text from the store is brought to the type of the default; a value that cannot be converted
    // falls back to the default. Corrections made in this method stay in m_preferences and are not
    // written back.
    for (const Default &entry : defaults()) {
        const QString key = QLatin1String(entry.key);
        const auto value = convertLike(settings().value(key, entry.value), entry.value);
        m_preferences.insert(key, value ? *value : entry.value);
    }

    const auto dock = asBool(settings().value(QStringLiteral("macShowDock"), false));
    const auto menuBar = asBool(settings().value(QStringLiteral("macShowMenuBar"), true));
    m_preferences.insert(QStringLiteral("macShowDock"), dock.value_or(false));
    m_preferences.insert(QStringLiteral("macShowMenuBar"), menuBar.value_or(true));
    // With both switched off the app would have neither a Dock icon nor a menu bar item, so the
    // menu bar wins. preference() guards the same rule on each change.
    if (!dock.value_or(false) && !menuBar.value_or(true))
        m_preferences.insert(QStringLiteral("macShowMenuBar"), true);

    // Runs after the conversion, so the value is already an int: a stored retention of "500" loads
    // as 90, and 0 as 1.
    const auto clampInt = [this](const QString &key, int low, int high) {
        m_preferences.insert(key, std::clamp(m_preferences.value(key).toInt(), low, high));
    };
    clampInt(QStringLiteral("retention"), 1, 90);
    clampInt(QStringLiteral("editorSize"), 16, 32);
    clampInt(QStringLiteral("speechRate"), -5, 5);
    // An unknown mode becomes "device", whereas a missing one has already received "offline" from
    // the table.
    if (!kSpeechModes.contains(m_preferences.value(QStringLiteral("speechMode")).toString()))
        m_preferences.insert(QStringLiteral("speechMode"), QStringLiteral("device"));
    clampInt(QStringLiteral("offlineVoice"), 0, 9);
    if (!learningSceneries().contains(m_preferences.value(QStringLiteral("learningScenery")).toString()))
        m_preferences.insert(QStringLiteral("learningScenery"), QStringLiteral("auto"));

    // Maps stored codes to those the picker uses. The two lists below get the same treatment and
    // also lose their duplicates.
    for (const QString &key : {QStringLiteral("home"), QStringLiteral("other"), QStringLiteral("uiLanguage")})
        m_preferences.insert(key, Core::pickerLanguage(m_preferences.value(key).toString()));

    for (const QString &key : {QStringLiteral("recentLanguages"), QStringLiteral("favoriteLanguages")})
        m_preferences.insert(key, pickerList(m_preferences.value(key).toStringList(), true));
}

// Unreadable data becomes an empty list. Duplicates stay, because dropping one would shorten the
// pair and shift its places. The insert also makes the name known to preference(), which ignores
// names that m_preferences does not hold.
void Session::loadQuickPair()
{
    const auto stored = asStringList(settings().value(QStringLiteral("quickPair"), QStringList()));
    m_preferences.insert(QStringLiteral("quickPair"), pickerList(stored.value_or(QStringList()), false));
}

void Session::writeSetting(const QString &key, const QVariant &value)
{
    // The sync pushes each change to storage at once instead of leaving it to a later flush, so it
    // survives an abrupt end of the program.
    settings().setValue(key, value);
    settings().sync();
}

// Refuses unknown names and unsuitable values silently: no write, no signal. An accepted value is
// stored in memory and on disk first, then the work that depends on it is redone, and
// preferencesChanged() comes last.
void Session::preference(const QString &name, const QVariant &given)
{
    const bool mock = name == QLatin1String("mock");
    // mock is let through because it has no default and may not be in the map yet.
    if (!m_preferences.contains(name) && !mock)
        return;
    // Values keep the type of their default, so a stored value always loads again.
    const auto converted = convertLike(given, prototypeOf(name));
    if (!converted)
        return;
    QVariant value = *converted;

    if (name == QLatin1String("macShowDock") || name == QLatin1String("macShowMenuBar")) {
        const QString partner = name == QLatin1String("macShowDock") ? QStringLiteral("macShowMenuBar")
                                                                      : QStringLiteral("macShowDock");
        // Switching off the last visible one is refused: with the Dock icon already off,
        // macShowMenuBar cannot become false.
        if (!value.toBool() && !m_preferences.value(partner).toBool())
            return;
    }
    if (name == QLatin1String("uiLanguage") && value.toString() != QLatin1String("system")
        && !Localization::codes().contains(value.toString()))
        return;
    // Numbers out of range are pulled to the nearest bound rather than refused, so 40 is stored as
    // 32. The bounds repeat those in loadPreferences() and have to change together with them.
    if (name == QLatin1String("editorSize"))
        value = std::clamp(value.toInt(), 16, 32);
    if (name == QLatin1String("retention"))
        value = std::clamp(value.toInt(), 1, 90);
    if (name == QLatin1String("speechMode") && !kSpeechModes.contains(value.toString()))
        return;
    if (name == QLatin1String("learningScenery") && !learningSceneries().contains(value.toString()))
        return;
    if (name == QLatin1String("offlineVoice"))
        value = std::clamp(value.toInt(), 0, 9);
    if (name == QLatin1String("speechRate"))
        value = std::clamp(value.toInt(), -5, 5);
    // Each side is checked against the stored other side, so a new pair set in two calls must also
    // be acceptable after the first call.
    if (name == QLatin1String("home") || name == QLatin1String("other")) {
        const QString partner = name == QLatin1String("home") ? QStringLiteral("other") : QStringLiteral("home");
        if (!Core::validLanguage(value.toString())
            || !Core::distinctPair(value.toString(), m_preferences.value(partner).toString()))
            return;
    }

    // Has to precede the reactions below, since they read the new value back from m_preferences,
    // as the home and other branch does.
    m_preferences.insert(name, value);
    writeSetting(name, value);

    if (name == QLatin1String("uiLanguage")) {
        // The insight was requested for the previous interface locale, so its wording may no
        // longer fit.
        clearInsight();
        emit changed();
    } else if (name == QLatin1String("home") || name == QLatin1String("other")) {
        // Both sides are copied before route() picks the target, so the choice rests on the new
        // pair. The direction is saved only after that, and schedule() comes last to work with the
        // new target.
        m_direction.home = m_preferences.value(QStringLiteral("home")).toString();
        m_direction.other = m_preferences.value(QStringLiteral("other")).toString();
        invalidate();
        m_direction.target = m_direction.route(m_direction.detected);
        persistDirection();
        emit changed();
        schedule();
    } else if (name == QLatin1String("manual")) {
        // Drops a run still waiting from before the switch, then lets schedule() decide again
        // under the new mode.
        m_debounceTimer.stop();
        schedule();
    } else if (mock) {
        // The current result came from the other provider mode, so it is discarded before a new
        // run is scheduled.
        invalidate();
        emit changed();
        schedule();
    } else if (name == QLatin1String("history") && !value.toBool()) {
        // Only switching the history off leads here; switching it on stores the preference and
        // touches no entries.
        clearHistory();
    } else if (name == QLatin1String("retention")) {
        // The history is read and written again now that the new retention is in m_preferences.
        loadHistory();
        storeHistory();
    }
    emit preferencesChanged();
}

void Session::finishGuide()
{
    // The check avoids a needless write and signal once the guide is done. The 3 must match the
    // one in guidePending(), or finishing could leave the guide pending.
    if (guidePending())
        preference(QStringLiteral("guideRevision"), 3);
}

bool Session::guidePending() const
{
    // The default is 0, so the guide is pending on a fresh start. Raising the number here and in
    // finishGuide() shows it again to those who finished an earlier revision.
    return m_preferences.value(QStringLiteral("guideRevision")).toInt() < 3;
}

QString Session::interfaceLocale() const
{
    QStringList system;
    // Turns a tag such as "pt_BR" into "pt-BR". The QString copy is needed because replace() edits
    // in place and the tag is const. The order is kept as the system gives it.
    for (const QString &tag : QLocale::system().uiLanguages())
        system.append(QString(tag).replace(QLatin1Char('_'), QLatin1Char('-')));
    return Localization::resolve(m_preferences.value(QStringLiteral("uiLanguage")).toString(), system);
}

QVariantList Session::languages() const
{
    const QString locale = interfaceLocale();
    // The list is rebuilt only when the resolved locale changes, so a new uiLanguage that resolves
    // to the same locale reuses it. An empty list is built again on the next call.
    if (locale != m_languagesLocale || m_languages.isEmpty()) {
        m_languages = Localization::languages(locale);
        m_languagesLocale = locale;
    }
    return m_languages;
}

QVariantList Session::interfaceLanguages() const
{
    return Localization::interfaceLanguages(interfaceLocale());
}
