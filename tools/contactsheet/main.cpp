// Lays pictures out in a grid on one PNG, to look at a family of artwork at once.
//
//   sarvel_contactsheet <output.png> <cell width>x<cell height> <background #rrggbb> [grey] [crop=x,y] <picture>...
//
// Each picture is scaled to fit its cell, keeping its aspect ratio; "grey"
// turns the whole sheet to greyscale to check that the pictures still read;
// "crop=x,y" shows a cell-sized piece from that point at full size instead.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: sarvel_contactsheet output cell background [grey] pictures...\n");
        return 1;
    }
    const QString output = args[1];
    const QStringList sides = args[2].split(u'x');
    const int cellWidth = sides.first().toInt();
    const int cellHeight = sides.last().toInt();
    const QColor background(args[3]);
    const bool grey = args[4] == QStringLiteral("grey");
    qsizetype first = grey ? 5 : 4;
    QPoint crop(-1, -1);
    if (args.size() > first && args[first].startsWith(QStringLiteral("crop="))) {
        const QStringList at = args[first].mid(5).split(u',');
        crop = QPoint(at.first().toInt(), at.last().toInt());
        ++first;
    }
    const QStringList files = args.mid(first);
    if (cellWidth < 8 || cellHeight < 8 || !background.isValid() || files.isEmpty()) {
        std::fprintf(stderr, "contactsheet: bad arguments\n");
        return 1;
    }
    // Roughly a 3:2 sheet.
    const double ratio = 1.5 * cellHeight / cellWidth;
    const int columns = qMax(1, int(std::ceil(std::sqrt(double(files.size()) * ratio))));
    const int rows = int((files.size() + columns - 1) / columns);
    const int gap = 12;
    QImage sheet(columns * (cellWidth + gap) + gap, rows * (cellHeight + gap) + gap, QImage::Format_RGB32);
    sheet.fill(background);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype i = 0; i < files.size(); ++i) {
        QImage image(files[i]);
        if (image.isNull()) {
            std::fprintf(stderr, "contactsheet: cannot read %s\n", qPrintable(files[i]));
            return 1;
        }
        // Shown pixel for pixel, whatever density its "@2x" name claims.
        image.setDevicePixelRatio(1);
        if (crop.x() >= 0)
            image = image.copy(QRect(crop, QSize(cellWidth, cellHeight)));
        image = image.scaled(cellWidth, cellHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int x = gap + int(i % columns) * (cellWidth + gap) + (cellWidth - image.width()) / 2;
        const int y = gap + int(i / columns) * (cellHeight + gap) + (cellHeight - image.height()) / 2;
        painter.drawImage(x, y, image);
    }
    painter.end();
    if (grey)
        sheet = sheet.convertToFormat(QImage::Format_Grayscale8);
    return sheet.save(output) ? 0 : 1;
}
