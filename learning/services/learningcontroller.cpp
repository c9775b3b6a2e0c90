#include "learning/services/learningcontroller.h"

// The learner store is not built yet: with no profile every operation is
// refused and the area stays on its home page.
LearningController::LearningController(QObject* parent, const QString& storagePath, const QUrl& endpoint,
    const QByteArray& token)
    : QObject(parent)
    , m_storagePath(storagePath)
    , m_endpoint(endpoint)
    , m_token(token)
{
}

LearningController::~LearningController() = default;

QVariantMap LearningController::profile() const
{
    return {};
}

QVariantMap LearningController::exercise() const
{
    return {};
}

QString LearningController::stage() const
{
    return m_stage;
}

QString LearningController::error() const
{
    return m_error;
}

QString LearningController::storagePath() const
{
    return m_storagePath;
}

bool LearningController::createProfile(const QString&, int, const QString&, int, const QStringList&, const QString&)
{
    m_error = QStringLiteral("storage");
    emit changed();
    return false;
}

bool LearningController::addWord(const QString&, const QString&)
{
    return false;
}

void LearningController::startLesson(const QString&, bool)
{
}

void LearningController::answer(const QString&)
{
}

void LearningController::next()
{
}

void LearningController::startVocabulary(bool)
{
}

void LearningController::startMatching()
{
}

void LearningController::startListening(const QString&)
{
}

void LearningController::startSpeaking(const QString&)
{
}

QString LearningController::createVocabularySet(const QString&, const QString&)
{
    return {};
}

bool LearningController::importVocabulary(const QString&)
{
    return false;
}
