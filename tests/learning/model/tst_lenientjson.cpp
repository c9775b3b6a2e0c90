/*
 * Checks the tolerant readers for stored JSON: an integer reader that falls back or clamps instead
 * of failing, and yes-or-no checks for text and dates.
 */
#include "learning/model/lenientjson.h"

#include <QTest>

class TestLenientJson : public QObject {
    Q_OBJECT
private slots:
    void integersAreBoundedAndFractionsReadAsTheDefault_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::addRow("plain") << QJsonValue(7) << qint64(7);
        QTest::addRow("whole double") << QJsonValue(3.0) << qint64(3);
        // A fraction gives the default 5 and is not rounded to 2 or 3.
        QTest::addRow("fraction") << QJsonValue(2.5) << qint64(5);
        QTest::addRow("fraction near a whole number") << QJsonValue(7.9) << qint64(5);
        QTest::addRow("negative fraction") << QJsonValue(-0.5) << qint64(5);
        // The fraction test comes before the bounds: this value lies above the cap, yet 5 is
        // expected, not the cap.
        QTest::addRow("fraction above the range") << QJsonValue(1e9 + 0.5) << qint64(5);
        QTest::addRow("negative to low") << QJsonValue(-3) << qint64(0);
        // 1e300 does not fit in a qint64, so it has to be bounded while it is still a double.
        QTest::addRow("huge to cap") << QJsonValue(1e300) << Learning::kCounterCap;
        QTest::addRow("string") << QJsonValue(QStringLiteral("5")) << qint64(5);
        QTest::addRow("null") << QJsonValue() << qint64(5);
    }
    void integersAreBoundedAndFractionsReadAsTheDefault()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        // The default is 5 and the lower bound 0, so a fallback can be told from a clamp.
        QCOMPARE(Learning::readInteger(value, 5, 0, Learning::kCounterCap), expected);
    }

    void textAndDateChecks()
    {
        QVERIFY(Learning::validText(QStringLiteral("Hund"), 10));
        QVERIFY(!Learning::validText(QStringLiteral("   "), 10));
        QVERIFY(!Learning::validText(QString(QStringLiteral("a") + QChar(0)), 10));
        // Eleven characters against a limit of ten.
        QVERIFY(!Learning::validText(QStringLiteral("elevenchars"), 10));
        QVERIFY(!Learning::validText(QJsonValue(3), 10));
        QVERIFY(Learning::validDate(QStringLiteral("2024-02-29")));
        QVERIFY(!Learning::validDate(QStringLiteral("2024-02-30")));
        // Month and day need two digits each, even though the date itself exists.
        QVERIFY(!Learning::validDate(QStringLiteral("2024-2-3")));
    }
};

QTEST_APPLESS_MAIN(TestLenientJson)
#include "tst_lenientjson.moc"
