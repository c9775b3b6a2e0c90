/*
 * Works out start-up choices from plain values passed in: instance key, learner store path, window
 * frame and renderer. The functions share no state and can be called in any order.
 */
#include "app/startup.h"

#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace Startup {

bool hasOption(const QStringList& arguments, const QString& option)
{
    return arguments.contains(option);
}

QString instanceKey(bool qa)
{
    QString key = QStringLiteral("ZidorirezoVuzividadaz-LocalSession");
    // Each QA call makes a new UUID, so a caller that needs the same key again must keep the first
    // result.
    if (qa)
        key += QStringLiteral("-qa-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    return key;
}

QString learnerStorePath(const QStringList& arguments, bool qa, const QString& temporaryFolder)
{
    const QString preview = QStringLiteral("--learning-preview");
    const qsizetype index = arguments.indexOf(preview);
    if (index >= 0) {
        // "feedback" counts only in a QA run and directly after the option; otherwise the plain
        // preview file is used. Either preview file takes precedence over the QA folder below.
        const bool feedback = qa && index + 1 < arguments.size()
            && arguments.at(index + 1) == QLatin1String("feedback");
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return folder
            + (feedback ? QStringLiteral("/learning-feedback-preview.json") : QStringLiteral("/learning-preview.json"));
    }
    if (qa)
        return temporaryFolder + QStringLiteral("/learning.json");
    return {};
}

QRect fitMainWindow(const QRect& available, const QSize& size)
{
    const int width = std::min(size.width(), available.width());
    const int height = std::min(size.height(), available.height() - 48);
    const int left = available.left();
    const int top = available.top();
    // Right and bottom are inclusive, hence the -1. An area of 1920x1080 at 0,0 and a size of
    // 1280x800 give x = 1919 / 2 - 640 = 319 and y = (32 + 1063) / 2 - 400 = 147.
    const int right = available.left() + available.width() - 1;
    const int bottom = available.top() + available.height() - 1;
    const int x = (left + right) / 2 - width / 2;
    const int y = ((top + 32) + (bottom - 16)) / 2 - height / 2;
    return QRect(x, y, width, height);
}

bool softwareSceneGraph(const QString& platform, const QStringList& serverExtensions, const QString& quickBackend,
    const QString& rhiBackend, const QString& alwaysSoftware)
{
    if (!quickBackend.isEmpty() || !rhiBackend.isEmpty() || platform != QLatin1String("xcb"))
        return false;
    // Empty and "0" do not force software; they fall through to the extension check, where one
    // listed extension is enough to keep hardware drawing.
    if (!alwaysSoftware.isEmpty() && alwaysSoftware != QLatin1String("0"))
        return true;
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"}) {
        if (serverExtensions.contains(QLatin1String(direct)))
            return false;
    }
    // Without GLX at all OpenGL would not start; the software renderer still draws.
    return true;
}

} // namespace Startup
