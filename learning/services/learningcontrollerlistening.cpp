#include "learning/services/learningcontroller.h"

// Listening and speaking exercises: not built yet, so they start nothing.
void LearningController::startListening(const QString&)
{
}

void LearningController::startSpeaking(const QString&)
{
}

void LearningController::retrySpeaking()
{
}

void LearningController::acceptSpeaking()
{
}

void LearningController::skipSpeaking()
{
}

void LearningController::revealListeningText()
{
}

bool LearningController::setListeningOnline(bool)
{
    return false;
}

QString LearningController::listeningPhrase() const
{
    return {};
}

void LearningController::acknowledgeListening(const QString&)
{
}

void LearningController::receiveSpeech(const QString&, const QString&)
{
}
