#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace Core {

// Reads a streamed text-translation output as it grows. It gives what
// Core::partialDirection and Core::partialTranslation give for the output so
// far, but resumes where the previous delta ended instead of starting over, so
// a whole reply costs time linear in its size.
class PartialReader
{
public:
    void append(QByteArrayView delta);
    void clear();

    const QByteArray &output() const { return m_output; }
    const std::optional<std::pair<QString, QString>> &direction() const { return m_direction; }
    // The translation so far; shares its data, so handing it on costs nothing.
    const QString &translation() const;

private:
    enum class Scan { Brace, Member, Name, Colon, ValueQuote, Value, Translation, Finished, GaveUp };

    void findDirection();
    void scan();
    void scanTranslation();
    void takeUnits(qsizetype from, qsizetype to);
    void appendDecoded(const QString &text);

    QByteArray m_output;

    qsizetype m_singularSearched = 0;
    qsizetype m_pluralSearched = 0;
    qsizetype m_singular = -1;
    qsizetype m_plural = -1;
    std::optional<std::pair<QString, QString>> m_direction;

    Scan m_scan = Scan::Brace;
    qsizetype m_at = 0;
    qsizetype m_nameStart = 0;
    bool m_translationMember = false;
    QString m_text; // decoded value without a trailing high surrogate
    QChar m_heldSurrogate;
    bool m_holding = false;
    bool m_broken = false; // a unit that does not decode has arrived
    bool m_brokenTailEscapes = true; // every unit since then is a \u escape
};

} // namespace Core
