#include "learning/services/learningconversation.h"

LearningConversation::LearningConversation(LearningController* controller, const QUrl& endpoint,
    const QByteArray& token, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_endpoint(endpoint)
    , m_token(token)
{
}

LearningConversation::~LearningConversation() = default;

QString LearningConversation::state() const
{
    return m_state;
}

QString LearningConversation::error() const
{
    return m_error;
}
