// Every picture address the learning screens can build names a file in the
// resources, in the format and at the pixel size the screens lay out for.

#include <QColor>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTest>

namespace {

// The worlds of each scenery region (chapters 4 and 5 of the path).
const QStringList worlds = {
    "global-story-garden", "global-discovery-harbour", "uk-bookshop-square", "uk-canal-garden",
    "us-neighbourhood-library", "us-lakeside-pavilion", "portugal-tiled-square", "portugal-riverside",
    "brazil-neighbourhood-courtyard", "brazil-botanical-walk", "france-riverside-books", "france-town-courtyard",
    "germany-river-library", "germany-community-garden", "scotland-stone-square", "scotland-loch-walk",
    "spain-shaded-plaza", "spain-coastal-promenade", "italy-portico-courtyard", "italy-lakeside-square",
    "japan-neighbourhood-reading-room", "japan-riverside-park", "korea-library-courtyard", "korea-stream-walk",
    "taiwan-neighbourhood-arcade", "taiwan-riverside-garden",
};

struct Picture
{
    QString path;
    QByteArray format;
    QSize size;
    bool cutOut; // drawn on transparency, to sit on the screens' cards
};

void twins(QList<Picture> &list, const QString &stem, QSize size, bool cutOut)
{
    list.append({stem + ".png", "png", size, cutOut});
    list.append({stem + "@2x.png", "png", size * 2, cutOut});
}

// The one list both the address test and the size budget work from; a picture added here gains its
// own test row and raises the file count the budget test demands.
QList<Picture> pictures()
{
    QList<Picture> list;
    for (const char *name : {"trail", "library", "station", "cafe"})
        twins(list, QStringLiteral(":/learning/adventures/learn-adventure-") + name, {640, 360}, false);
    for (const QString &world : worlds) {
        // Worlds are listed at @2x alone, so these sizes are the stored pixels and are not
        // doubled; the portrait file swaps the two sides.
        list.append({":/learning/worlds/learn-world-" + world + "@2x.webp", "webp", {2560, 1440}, false});
        list.append({":/learning/worlds/learn-world-" + world + "-portrait@2x.webp", "webp", {1440, 2560}, false});
    }
    for (const char *pose : {"welcome", "discovery", "listening", "speaking", "encouraging", "resting"})
        twins(list, QStringLiteral(":/learning/sarvel/learn-sarvel-") + pose, {192, 192}, true);
    for (const char *code : {"cat", "dog", "bird", "fish", "tree", "apple", "ball", "bicycle", "book", "rocket", "water", "sun"})
        twins(list, QStringLiteral(":/learning/cards/learn-card-") + code, {192, 192}, true);
    for (const char *topic : {"animals", "space", "sport", "travel", "nature", "food", "technology", "music"})
        twins(list, QStringLiteral(":/learning/scenes/learn-scene-") + topic, {480, 240}, false);
    for (const char *state : {"lesson-locked", "review", "lesson-done", "lesson-ready"}) {
        list.append({QStringLiteral(":/learning/node-masters/learn-node-") + state + ".png", "png", {512, 512}, true});
        twins(list, QStringLiteral(":/learning/nodes/learn-node-") + state, {96, 96}, true);
    }
    for (const char *reward : {"learn-reward-chest-closed", "learn-reward-chest-open", "learn-milestone-badge"})
        twins(list, QStringLiteral(":/learning/rewards/") + reward, {192, 192}, true);
    twins(list, QStringLiteral(":/learning/rewards/learn-celebration-sparkles"), {320, 192}, true);
    return list;
}

} // namespace

class LearningArtwork : public QObject
{
    Q_OBJECT

private slots:
    void everyAddressIsAPictureOfItsSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("cutOut");
        // mid(11) drops the leading :/learning/ so a row is named, for example,
        // cards/learn-card-cat.png.
        for (const Picture &picture : pictures())
            QTest::addRow("%s", qPrintable(picture.path.mid(11))) << picture.path << picture.format << picture.size << picture.cutOut;
    }

    void everyAddressIsAPictureOfItsSize()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(bool, cutOut);
        QImageReader reader(path);
        // Fails for a missing file and also when no image plugin reads the format; WebP comes from
        // a Qt plugin, so the world rows need it where the test runs.
        QVERIFY2(reader.canRead(), qPrintable(path + ": " + reader.errorString()));
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), size);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        // A backdrop covers its whole frame; a cut-out leaves its corners clear for the card behind it.
        const int cornerAlpha = qAlpha(image.pixel(0, 0));
        // Only the top left pixel is sampled, and it must be fully clear or fully opaque: an alpha
        // of 128 fails either way.
        QCOMPARE(cornerAlpha, cutOut ? 0 : 255);
        // Something is drawn: a picture of one or two flat colours is a placeholder.
        QSet<QRgb> colours;
        // Fast scaling copies existing pixels instead of blending them, so the edge between two
        // flat colours adds no new shades to the count.
        const QImage sample = image.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (int y = 0; y < sample.height(); ++y)
            for (int x = 0; x < sample.width(); ++x)
                colours.insert(sample.pixel(x, y));
        // At least thirteen distinct values are needed. QRgb includes alpha, so one colour at two
        // opacities counts twice.
        QVERIFY2(colours.size() > 12, qPrintable(path + QStringLiteral(" holds %1 colours").arg(colours.size())));
    }

    void artworkKeepsItsSizeBudget()
    {
        // The pictures ship inside the program: a world redrawn with too much detail (or
        // noise that WebP cannot compress) grows the download for every learner.
        constexpr qint64 budget = 6'500'000;
        // The ceiling holds for each world file and does not imply the budget: the 52 listed world
        // files at 300,000 bytes would take 15,600,000.
        constexpr qint64 worldCeiling = 300'000;
        qint64 total = 0;
        int files = 0;
        // The walk takes in every file below the folder, so files that pictures() does not list
        // count towards the budget too.
        QDirIterator it(QStringLiteral(":/learning"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            total += info.size();
            ++files;
            if (info.path().endsWith(QLatin1String("/worlds")))
                QVERIFY2(info.size() <= worldCeiling, qPrintable(info.fileName() + QStringLiteral(" is %1 bytes").arg(info.size())));
        }
        // Without this, an empty or partly missing folder would pass as being small. Extra files
        // are allowed, and names are left to the address test.
        QVERIFY(files >= pictures().size());
        QVERIFY2(total <= budget, qPrintable(QStringLiteral("the learning artwork takes %1 bytes").arg(total)));
    }

    void worldsDifferFromEachOther()
    {
        // Two worlds must not be one drawing: compare small greyscale thumbnails.
        QList<QImage> thumbs;
        for (const QString &world : worlds) {
            QImage image(":/learning/worlds/learn-world-" + world + "@2x.webp");
            QVERIFY(!image.isNull());
            // 32 x 18 keeps the 16:9 shape of the worlds, and smooth scaling averages fine detail
            // away, so the comparison is about layout and brightness rather than texture or hue.
            thumbs.append(image.scaled(32, 18, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8));
        }
        for (qsizetype a = 0; a < thumbs.size(); ++a) {
            // Starting at a + 1 compares each pair once and never a world with itself, which would
            // differ by 0 and fail.
            for (qsizetype b = a + 1; b < thumbs.size(); ++b) {
                qint64 difference = 0;
                for (int y = 0; y < 18; ++y)
                    for (int x = 0; x < 32; ++x)
                        difference += qAbs(qGray(thumbs[a].pixel(x, y)) - qGray(thumbs[b].pixel(x, y)));
                // The mean grey difference over 576 pixels, rounded down: a sum of 3456 gives 6
                // and passes, 3455 gives 5 and fails. The indices name the pair because thumbs
                // follows the order of worlds.
                QVERIFY2(difference / (32 * 18) >= 6, qPrintable(worlds[a] + " looks like " + worlds[b]));
            }
        }
    }
};

QTEST_GUILESS_MAIN(LearningArtwork)
#include "tst_learningartwork.moc"
