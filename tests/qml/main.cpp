// Runs the interface tests with fakes of the context objects in every engine.

#include "app/imageproviders.h"
#include "interfacetestsetup.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QtQuickTest>

namespace {

// A street sign standing in for the image document's pictures: the original
// in German, the translation painted over it in English.
QImage documentPicture(bool translated)
{
    QImage image(480, 300, QImage::Format_RGB32);
    image.fill(QColor(0x2e, 0x7d, 0x32));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 8));
    painter.drawRect(image.rect().adjusted(12, 12, -12, -12));
    QFont font(QStringLiteral("Geist"));
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(0, 0, 0, -90), Qt::AlignCenter,
                     translated ? QStringLiteral("Exit") : QStringLiteral("Ausgang"));
    font.setPixelSize(30);
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(0, 90, 0, 0), Qt::AlignCenter,
                     translated ? QStringLiteral("Emergency exit") : QStringLiteral("Notausgang"));
    return image;
}

// The desktop's scheme as the application sees it: its palette. Tests set the
// window colour to stand for a light or a dark desktop.
class TestPalette : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void setWindowColor(const QColor &color)
    {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Window, color);
        QGuiApplication::setPalette(palette);
    }

    // Back to the platform's own palette.
    Q_INVOKABLE void restore() { QGuiApplication::setPalette(QPalette()); }
};

} // namespace

class Setup : public InterfaceTestSetup
{
protected:
    void addContext(QQmlEngine *engine) override
    {
        engine->addImageProvider(QStringLiteral("document"), new DocumentImageProvider(documentPicture));
        engine->addImageProvider(QStringLiteral("learningart"), new LearningArtProvider);
        engine->rootContext()->setContextProperty(QStringLiteral("testPalette"), new TestPalette(engine));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(interface, Setup)

#include "main.moc"
