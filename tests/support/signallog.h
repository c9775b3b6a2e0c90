/*
 * Turns the signals of a provider into lines of text for comparison. The constructor connects a
 * handler to each signal it logs; every handler appends a line, and those that end a request also
 * raise finals, which waitForFinal() checks while events are processed. The log does not own the
 * provider.
 */
#pragma once

#include "core/provider.h"

#include <QObject>
#include <QStringList>
#include <QTest>

namespace TestSupport {

// Writes every signal of a Provider as one line ("chunk 7 Hal"), in order, so a
// test can compare the whole conversation at once.
class SignalLog
{
public:
    // The context object ties the connections to the life of the log: when m_context is destroyed
    // they are cut, so no handler is called with a dangling this.
    explicit SignalLog(Provider *provider)
    {
        QObject *context = &m_context;
        QObject::connect(provider, &Provider::sourceVariety, context,
                         [this](quint64 id, const QVariantMap &variety) {
                             // The texts go into one arg() call, which fills its places in a
                             // single pass, so a text holding "%3" is not itself replaced. A
                             // missing key leaves an empty field.
                             add(QStringLiteral("variety %1 %2 %3 %4 %5")
                                     .arg(id)
                                     .arg(variety.value(QStringLiteral("language")).toString(),
                                          variety.value(QStringLiteral("locale")).toString(),
                                          variety.value(QStringLiteral("name")).toString(),
                                          variety.value(QStringLiteral("english_name")).toString()));
                         });
        QObject::connect(provider, &Provider::started, context,
                         [this](quint64 id) { add(QStringLiteral("started %1").arg(id)); });
        QObject::connect(provider, &Provider::routing, context,
                         [this](quint64 id, const QString &detected, const QString &target) {
                             add(QStringLiteral("routing %1 %2 %3").arg(id).arg(detected, target));
                         });
        QObject::connect(provider, &Provider::chunk, context, [this](quint64 id, const QString &text) {
            add(QStringLiteral("chunk %1 %2").arg(id).arg(text));
        });
        QObject::connect(provider, &Provider::complete, context,
                         [this](quint64 id, const QString &text, const QString &detected) {
                             ++finals;
                             add(QStringLiteral("complete %1 %2 %3").arg(id).arg(text, detected));
                         });
        QObject::connect(provider, &Provider::imageComplete, context,
                         [this](quint64 id, const QList<QString> &texts, const QString &detected) {
                             ++finals;
                             // Texts "a" and "b" detected as "de" for request 3 give "image 3 a|b
                             // de".
                             add(QStringLiteral("image %1 %2 %3")
                                     .arg(id)
                                     .arg(texts.join(QLatin1Char('|')), detected));
                         });
        QObject::connect(provider, &Provider::insightComplete, context,
                         [this](quint64 id, const QVariantMap &result) {
                             ++finals;
                             // The line carries only the id, so the result is kept here; a later
                             // one replaces it.
                             insight = result;
                             add(QStringLiteral("insight %1").arg(id));
                         });
        QObject::connect(provider, &Provider::failed, context,
                         [this](quint64 id, const QString &code, int retry, const QString &detected) {
                             ++finals;
                             add(QStringLiteral("failed %1 %2 %3 %4").arg(id).arg(code).arg(retry).arg(detected));
                         });
    }

    bool waitForFinal(int timeoutMs = 5000)
    {
        // Returns at once if a final signal has already come. finals is not reset here, so waiting
        // for a second request needs it set to 0 first.
        return QTest::qWaitFor([this] { return finals > 0; }, timeoutMs);
    }
    // Calling last() on an empty QStringList is not allowed, hence the check.
    QString last() const { return lines.isEmpty() ? QString() : lines.last(); }

    QStringList lines;
    int finals = 0; // complete, imageComplete, insightComplete and failed
    QVariantMap insight;

private:
    void add(const QString &line) { lines.append(line); }

    QObject m_context;
};

} // namespace TestSupport
