// A small accessible window for the X11 test: a line edit with selected text
// (or, with "--password", a password field) that prints its process id once shown.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("Sarvel selection helper"));
    edit.setText(arguments.value(1, QStringLiteral("Guten Morgen")));
    if (arguments.contains(QStringLiteral("--password")))
        edit.setEchoMode(QLineEdit::Password);
    edit.resize(400, 60);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    edit.selectAll();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return application.exec();
}
