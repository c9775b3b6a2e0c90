// The desktop's file chooser, shared by every page that opens or saves a file
// the user names: unlike Qt Quick's own dialog it always has a name field.
#include "desktop/desktop.h"

#include <QFileDialog>
#include <QUrl>

QString Desktop::chooseFile(const QString& title, const QString& filter, bool save)
{
    // The static choosers confirm before replacing an existing file.
    const QString path = save ? QFileDialog::getSaveFileName(nullptr, title, QString(), filter)
                              : QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}
