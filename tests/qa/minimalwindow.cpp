// The smallest Qt Quick programs with a window of the main window's size: the
// references against which the start-up benchmark sets the application's first
// frame. Without arguments a plain Qt Quick window; with "--controls" a Qt Quick
// Controls window in the style the application uses.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const bool controls = QCoreApplication::arguments().contains(QStringLiteral("--controls"));
    QQmlApplicationEngine engine;
    if (controls) {
        engine.loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls.Basic
ApplicationWindow {
    width: 1120
    height: 740
    visible: true
    color: "#fbfaf9"
    Button { anchors.centerIn: parent; text: "Sarvel"; font.pixelSize: 18 }
}
)"));
    } else {
        engine.loadData(QByteArrayLiteral(R"(
import QtQuick
Window {
    width: 1120
    height: 740
    visible: true
    color: "#fbfaf9"
    Text { anchors.centerIn: parent; text: "Sarvel"; font.pixelSize: 18 }
}
)"));
    }
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
