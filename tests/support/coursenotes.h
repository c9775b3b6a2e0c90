#pragma once

#include <QString>
#include <QTest>

namespace TestSupport {

// The pairings of explanation and target language a course note is shown for,
// as the columns "explanation", "target" and "note" (the note's language, or
// empty for none). The English notes are written for learners of German, the
// German notes for learners of English; no other pairing has a note.
inline void addCourseNotePairings()
{
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("note");
    QTest::addRow("explained in English, learning German") << "en" << "de" << "en";
    QTest::addRow("explained in German, learning English") << "de" << "en-US" << "de";
    QTest::addRow("explained in English, learning English") << "en" << "en-US" << "";
    QTest::addRow("explained in German, learning German") << "de" << "de" << "";
}

} // namespace TestSupport
