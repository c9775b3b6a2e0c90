#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The application's side of the installer hand-over: reports a rolled-back
// update and confirms a finished one by writing "ready" into the installer's
// staging folder.
namespace UpdateConfirmation {

// The value right after the first occurrence of option; empty when absent or last.
QString argumentValue(const QStringList &arguments, const QString &option);

// The folder that holds the application bundle (executable folder + "/../../..").
QString bundleParent();

// True when the staging folder and token may be confirmed: a 36-character token,
// a real folder (no symbolic link) named ".Sarvel-update-*" whose parent is parent.
bool confirmable(const QString &folder, const QString &token, const QString &parent);

// Writes token, a line feed and the version atomically into folder + "/ready",
// owner-only. The folder is checked again at the moment of writing and opened
// without following links, so a link swapped in after the start-up check is
// never written through. Returns false when nothing was written.
bool writeUpdateReady(const QString &folder, const QString &token, const QString &parent = QString());

// Start-up step: with "--update-failed" calls fail("installation") at once; when
// the confirmation options are acceptable arms a 500 ms timer (owned by context)
// that writes the confirmation. Every failure of the confirmation is silent.
// parent overrides the bundle's parent folder (tests).
void start(QObject *context, const QStringList &arguments,
           const std::function<void(const QString &)> &fail, const QString &parent = QString());

} // namespace UpdateConfirmation
