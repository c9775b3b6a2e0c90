// The desktop's file chooser, shared by every page that opens or saves a file
// the user names: unlike Qt Quick's own dialog it always has a name field.
#include "desktop/desktop.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The suffix of the first pattern in a filter list ("json" for "Backups (*.json)").
QString firstSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;()*?]+)"));
    return pattern.match(filter).captured(1);
}

} // namespace

QString Desktop::chooseFile(const QString& title, const QString& filter, bool save)
{
    QFileDialog dialog(nullptr, title, QString(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        // A name typed without a suffix gets the filter's, or the file would be
        // hidden from the open chooser later. Qt's own dialog adds it before it
        // asks about replacing a file; a desktop's dialog would ask about the
        // name as typed and then write another.
        dialog.setDefaultSuffix(firstSuffix(filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() || files.constFirst().isEmpty() ? QString() : QUrl::fromLocalFile(files.constFirst()).toString();
}
