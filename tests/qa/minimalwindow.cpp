// The smallest Qt Quick program with a window of the main window's size: the
// reference against which the start-up benchmark sets the application's first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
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
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
