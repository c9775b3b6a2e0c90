/*
 * Checks the shortcut rules against tables of examples, and the login entry both by reading its
 * text and by really launching it. Qt Test runs each slot ending in _data first, then calls the
 * slot of the same name once per row, which fetches the columns by name. For the quoting, a small
 * reader takes the Exec value apart and has to get the original path back. The last test writes an
 * entry into a temporary folder, starts it through the gio tool and looks at the arguments that
 * arrived.
 */
#include "desktop/loginitem.h"
#include "desktop/shortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The shortcut rules and the login entry's Exec quoting: pure functions.
class ShortcutRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void validityFollowsKeyAndModifierRules_data();
    void validityFollowsKeyAndModifierRules();
    void stepsDropLoneModifiersAndFoldBacktab_data();
    void stepsDropLoneModifiersAndFoldBacktab();
    void overlapComparesWholeChordsFromTheStart_data();
    void overlapComparesWholeChordsFromTheStart();
    void execQuotingRoundTripsAnyPath_data();
    void execQuotingRoundTripsAnyPath();
    void entryRefusesControlCharacters();
    void autostartEntryStartsThroughGio_data();
    void autostartEntryStartsThroughGio();
};

void ShortcutRulesTest::validityFollowsKeyAndModifierRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addRow("default quick") << "Ctrl+Alt+T" << true;
    QTest::addRow("function key with modifiers") << "Ctrl+Alt+F5" << true;
    QTest::addRow("function key alone") << "F5" << true;
    QTest::addRow("meta and digit") << "Meta+7" << true;
    // Shift by itself does not count as a modifier, so this fails just as the bare letter does,
    // while F5 above passes with none.
    QTest::addRow("shift only") << "Shift+T" << false;
    QTest::addRow("bare letter") << "T" << false;
    QTest::addRow("escape not allowed") << "Ctrl+Alt+Esc" << false;
    QTest::addRow("enter not allowed") << "Ctrl+Alt+Enter" << false;
    QTest::addRow("delete allowed") << "Ctrl+Alt+Del" << true;
    QTest::addRow("f21 allowed") << "Ctrl+Alt+F21" << true;
    // Only the first chord needs a modifier; later ones may be bare. The key restriction still
    // covers later chords, so Esc in second place fails in the next row.
    QTest::addRow("two chords, second bare") << "Ctrl+K, T" << true;
    QTest::addRow("second chord bad key") << "Ctrl+K, Esc" << false;
    QTest::addRow("four chords") << "Ctrl+K, A, B, C" << true;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("unknown key name") << "Ctrl+Alt+Bogus" << false;
    QTest::addRow("garbage") << "+++,,," << false;
}

void ShortcutRulesTest::validityFollowsKeyAndModifierRules()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(Shortcuts::valid(Shortcuts::parse(text)), valid);
}

void ShortcutRulesTest::stepsDropLoneModifiersAndFoldBacktab_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("step");
    // An empty step means the press adds no chord. Pressing Ctrl arrives as a key of its own with
    // its own modifier bit set, which must not be taken for a chord.
    QTest::addRow("ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << "";
    QTest::addRow("alt gr") << int(Qt::Key_AltGr) << 0 << "";
    QTest::addRow("unknown") << int(Qt::Key_unknown) << int(Qt::ControlModifier) << "";
    QTest::addRow("no key code (layout switch)") << 0 << int(Qt::ControlModifier) << "";
    QTest::addRow("dead acute") << int(Qt::Key_Dead_Acute) << 0 << "";
    QTest::addRow("dead diaeresis with ctrl") << int(Qt::Key_Dead_Diaeresis) << int(Qt::ControlModifier) << "";
    QTest::addRow("compose") << int(Qt::Key_Multi_key) << int(Qt::ControlModifier) << "";
    QTest::addRow("mode switch") << int(Qt::Key_Mode_switch) << 0 << "";
    QTest::addRow("super") << int(Qt::Key_Super_L) << int(Qt::MetaModifier) << "";
    QTest::addRow("chord") << int(Qt::Key_T) << int(Qt::ControlModifier | Qt::AltModifier) << "Ctrl+Alt+T";
    // The keypad bit must not reach the text, so Ctrl+5 reads the same from either block of keys.
    QTest::addRow("keypad bit dropped") << int(Qt::Key_5) << int(Qt::ControlModifier | Qt::KeypadModifier)
                                        << "Ctrl+5";
    // Qt reports Shift+Tab as Key_Backtab. The step has to name Shift even though this row passes
    // only Ctrl.
    QTest::addRow("backtab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier) << "Ctrl+Shift+Tab";
}

void ShortcutRulesTest::stepsDropLoneModifiersAndFoldBacktab()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, step);
    QCOMPARE(Shortcuts::step(key, modifiers), step);
}

void ShortcutRulesTest::overlapComparesWholeChordsFromTheStart_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("overlap");
    QTest::addRow("equal") << "Ctrl+Alt+T" << "Ctrl+Alt+T" << true;
    // The shorter sequence is complete while the longer one still waits for its second chord, so
    // they collide, whichever is passed first.
    QTest::addRow("prefix") << "Ctrl+K" << "Ctrl+K, Ctrl+T" << true;
    QTest::addRow("prefix reversed") << "Ctrl+K, Ctrl+T" << "Ctrl+K" << true;
    QTest::addRow("other modifiers") << "Ctrl+Alt+T" << "Ctrl+T" << false;
    QTest::addRow("different") << "Ctrl+Alt+T" << "Ctrl+Alt+O" << false;
    // Sharing the first chord is not enough: the second chords differ, so neither sequence is the
    // start of the other.
    QTest::addRow("diverging second chord") << "Ctrl+K, A" << "Ctrl+K, B" << false;
}

void ShortcutRulesTest::overlapComparesWholeChordsFromTheStart()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, overlap);
    QCOMPARE(Shortcuts::overlap(Shortcuts::parse(first), Shortcuts::parse(second)), overlap);
}

namespace {

// Splits an Exec value the way a Desktop Entry reader does: string escapes
// first, then quoted arguments; "%%" is a literal percent.
QStringList execArguments(const QString& value)
{
    // The two passes must stay in this order. A backslash in a path stands as four in the file:
    // this pass turns them into two, the quote pass below into one.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next;
        } else {
            unescaped += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an empty quoted argument from none at all: "" yields an empty string, while repeated
    // spaces yield nothing.
    bool started = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < unescaped.size())
                current += unescaped[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u'"') {
            quoted = started = true;
        } else if (c == u' ') {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    // Percent signs are folded only after splitting, per argument: %%f becomes %f.
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

} // namespace

void ShortcutRulesTest::execQuotingRoundTripsAnyPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("plain") << "/opt/Sarvel.app/Contents/MacOS/Sarvel";
    QTest::addRow("space") << "/home/a b/Sarvel";
    QTest::addRow("quote and dollar") << "/tmp/x\"$(touch y)\"/Sarvel";
    QTest::addRow("backquote") << "/tmp/`id`/Sarvel";
    QTest::addRow("backslash") << "/tmp/a\\b/Sarvel";
    QTest::addRow("percent field code") << "/tmp/%f %u/Sarvel";
    // The space must not split the path, or --evil would arrive as an argument of its own.
    QTest::addRow("extra argument") << "/tmp/Sarvel --evil";
}

void ShortcutRulesTest::execQuotingRoundTripsAnyPath()
{
    QFETCH(QString, path);
    const QString entry = LoginItem::entry(path);
    // The leading newline ties the match to the start of a line, so a key like TryExec= is not
    // picked up; 6 is the length of the search text.
    const qsizetype start = entry.indexOf(QStringLiteral("\nExec=")) + 6;
    const QString exec = entry.mid(start, entry.indexOf(u'\n', start) - start);
    QCOMPARE(execArguments(exec), (QStringList{path, QStringLiteral("--tray")}));
}

void ShortcutRulesTest::entryRefusesControlCharacters()
{
    // A newline in the path would end the Exec line and let the rest pass as another key, so the
    // whole entry is refused and comes back empty.
    QVERIFY(LoginItem::entry(QStringLiteral("/tmp/a\nExec=evil")).isEmpty());
    QVERIFY(LoginItem::entry(QString()).isEmpty());
}

void ShortcutRulesTest::autostartEntryStartsThroughGio_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addRow("plain") << "Sarvel.app";
    QTest::addRow("space and quote") << "My \"Apps\"/Sarvel.app";
    QTest::addRow("percent") << "100% sure/Sarvel.app";
    QTest::addRow("percent field codes") << "%f %u %%/Sarvel.app";
}

// GIO's own launcher is what GNOME, Xfce, MATE and Cinnamon start the entry with.
void ShortcutRulesTest::autostartEntryStartsThroughGio()
{
    QFETCH(QString, folder);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("GIO's launcher is not installed (libglib2.0-bin).");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Set before LoginItem is called and gio is started: gio inherits the environment, so both
    // look in the same temporary folders.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    const QString marker = dir.filePath(QStringLiteral("started"));
    const QString executable = dir.filePath(QStringLiteral("apps/") + folder + QStringLiteral("/Sarvel"));
    QVERIFY(QDir().mkpath(QFileInfo(executable).path()));
    QFile script(executable);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // printf repeats its format for each argument, so the marker gets one line per argument. It
    // lies outside the row's folder, which keeps that folder's quotes out of the script.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(marker) + "'\n");
    // Closing flushes the script to disk before it is launched.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString id = QStringLiteral("com.example.sarveltest");
    LoginItem::update(true, id, executable);
    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), LoginItem::entryPath(id)});
    QVERIFY(launch.waitForFinished(15000));
    QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
    // The script may still be running when gio has exited, so the marker is polled. Its size is
    // tested because the shell creates the file empty before printf fills it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 10000);
    QFile started(marker);
    QVERIFY(started.open(QIODevice::ReadOnly));
    // An exact match: a further argument would show up as a further line.
    QCOMPARE(started.readAll(), QByteArray("--tray\n"));

    LoginItem::update(false, id, executable);
    QVERIFY(!QFileInfo::exists(LoginItem::entryPath(id)));
    // Asks about the link itself; an existence check would follow it to its target.
    QVERIFY(!QFileInfo(LoginItem::launcherPath(id)).isSymLink());
}

// Runs on a QCoreApplication, so no display is needed. The .moc include has to stay, because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(ShortcutRulesTest)
#include "tst_shortcuts.moc"
