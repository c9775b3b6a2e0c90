/*
 * Fetches extra details or alternatives for the answer of an exercise that already has feedback.
 * m_reference holds the one current request as a small state machine: "loading" after
 * requestReference(), then "complete" with data or "error" with a code. Each request carries
 * m_referenceGeneration as its id, and both reply handlers drop a reply whose number no longer
 * matches. The answer goes out only if referenceAvailable() allows it, and a result is shown only
 * if it contains no web link.
 */
#include "learning/services/learningcontroller.h"

#include "core/languages.h"
#include "core/text.h"

#include <QJsonDocument>
#include <QRegularExpression>

bool LearningController::referenceAvailable() const
{
    // Feedback must be present first, because the reference would otherwise give away the answer.
    if (m_stage != QLatin1String("exercise") || m_feedback.isEmpty() || !onlineAvailable())
        return false;
    const QVariantMap ex = exercise();
    const QString answer = ex.value(QStringLiteral("answer")).toString();
    const QJsonObject profile = current();
    if (!Core::validLanguage(profile.value(QStringLiteral("target")).toString()))
        return false;
    // Word exercises, picture exercises and tests never offer a reference.
    if (ex.contains(QStringLiteral("wordId")) || ex.value(QStringLiteral("type")).toString() == QLatin1String("picture")
        || m_test)
        return false;
    if (answer.trimmed().isEmpty() || Core::count(answer) > 250)
        return false;
    // Never send the learner's name to the service.
    return !answer.contains(profile.value(QStringLiteral("name")).toString(), Qt::CaseInsensitive);
}

QVariantMap LearningController::reference() const
{
    return m_reference.toVariantMap();
}

void LearningController::requestReference(const QString& kind)
{
    if (!referenceAvailable() || (kind != QLatin1String("details") && kind != QLatin1String("alternatives")))
        return;
    const QString answer = exercise().value(QStringLiteral("answer")).toString();
    const QString state = m_reference.value(QStringLiteral("state")).toString();
    // A running request is not started twice, and a finished one of the same kind is kept. After
    // an error, or for the other kind, a new request replaces the old.
    if (state == QLatin1String("loading")
        || (state == QLatin1String("complete") && m_reference.value(QStringLiteral("kind")).toString() == kind))
        return;
    cancelReference();
    m_reference = QJsonObject{{QStringLiteral("state"), QStringLiteral("loading")}, {QStringLiteral("kind"), kind}};
    const QJsonObject profile = current();
    const QString target = profile.value(QStringLiteral("target")).toString();
    const QString explanation = profile.value(QStringLiteral("explanation")).toString(QStringLiteral("de"));
    Request request;
    // Read after cancelReference(), so the id is the number the reply handlers will compare with.
    request.id = m_referenceGeneration;
    request.text = answer;
    // Source and target are both the language being learned, since the answer is to be explained
    // and not translated; the explanation language travels as the locale. The selection covers the
    // whole answer, from 0 to its full length, measured with Core::count() like the limit of 250.
    request.sourceLanguage = target;
    request.targetLanguage = target;
    request.homeLanguage = QStringLiteral("de");
    request.otherLanguage = QStringLiteral("en-US");
    request.pinned = true;
    request.formality = QStringLiteral("preserve");
    request.insight = QJsonObject{{QStringLiteral("kind"), kind}, {QStringLiteral("side"), QStringLiteral("translation")},
        {QStringLiteral("translation"), answer}, {QStringLiteral("selection"), answer}, {QStringLiteral("start"), 0},
        {QStringLiteral("length"), Core::count(answer)}, {QStringLiteral("locale"), explanation}};
    request.interfaceLanguage = explanation;
    m_provider.start(request, false);
    emit changed();
}

void LearningController::clearReference()
{
    cancelReference();
}

void LearningController::referenceCompleted(quint64 revision, const QVariantMap& result)
{
    // A matching number is not enough: the learner may have moved to another stage or to an
    // exercise without feedback.
    if (revision != m_referenceGeneration || m_feedback.isEmpty() || m_stage != QLatin1String("exercise"))
        return;
    static const QRegularExpression link(QStringLiteral("https?://|www\\."), QRegularExpression::CaseInsensitiveOption);
    const QJsonObject data = QJsonObject::fromVariantMap(result);
    // The result is searched as one JSON text, so a link is found at any depth. A hit discards all
    // of the data, and the error state lets the learner ask again.
    const QString text = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    if (link.match(text).hasMatch()) {
        m_reference = QJsonObject{{QStringLiteral("state"), QStringLiteral("error")}, {QStringLiteral("error"), QStringLiteral("reference")}};
    } else {
        m_reference.insert(QStringLiteral("state"), QStringLiteral("complete"));
        m_reference.insert(QStringLiteral("data"), data);
    }
    emit changed();
}

void LearningController::referenceFailed(quint64 revision, const QString& code, int, const QString&)
{
    if (revision != m_referenceGeneration)
        return;
    // The kind stays in the object, so the page can still tell which request failed.
    m_reference.insert(QStringLiteral("state"), QStringLiteral("error"));
    m_reference.insert(QStringLiteral("error"), code);
    emit changed();
}
