// Reading aloud: the routing between the voice service and the system voice,
// which Qt's speech module (in the audio module, loaded on first use) drives
// with whichever engine is installed.
#include "desktop/desktop.h"

#include "session/session.h"
#include "core/localization.h"
#include "speech/voiceservice.h"

namespace {

// Beyond this the system voice is not asked to read at all.
constexpr qsizetype systemVoiceLimit = 200000;

bool noLanguage(const QString& code)
{
    return code.isEmpty() || code == QLatin1String("und") || code == QLatin1String("mul");
}

QString systemEngine(Media::Backend* media)
{
    const QStringList engines = media ? media->speechEngines() : QStringList();
    for (const QString& engine : {QStringLiteral("speechd"), QStringLiteral("flite")}) {
        if (engines.contains(engine))
            return engine;
    }
    return QString();
}

QString baseOf(const QString& code)
{
    return code.section(QLatin1Char('-'), 0, 0);
}

} // namespace

// Makes the engine once; no signal, so a property read may call it.
void Desktop::loadSystemVoices()
{
    if (m_systemSpeech || m_systemVoiceTried)
        return;
    m_systemVoiceTried = true;
    // The first look loads the audio module; without it there is no system voice.
    Media::Backend* media = Media::backend();
    const QString engine = systemEngine(media);
    if (engine.isEmpty())
        return;
    m_systemSpeech = media->speech(engine, this, [this](Media::SpeechState state) {
        m_systemSpeaking = state == Media::SpeechState::Speaking;
        emit capabilityChanged();
        lessonState(state);
    }, [this] {
        if (!m_lessonSpeech) {
            setMessage(QStringLiteral("voiceUnavailable"));
            return;
        }
        // A lesson holding the voice shows its failure itself; flite reports
        // one failure more than once, and the banner would move its page.
        if (!m_lessonActive)
            return;
        m_lessonActive = false;
        m_lessonError = QStringLiteral("voiceUnavailable");
        emit learningSpeechChanged();
    });
    m_systemVoices = m_systemSpeech->voices();
    for (qsizetype i = 0; i < m_systemVoices.size(); ++i) {
        const Media::Voice& voice = m_systemVoices.at(i);
        m_voices.append(QVariantMap{{QStringLiteral("id"), QString::number(i)},
            {QStringLiteral("label"), voice.name}, {QStringLiteral("language"), voice.language}});
    }
}

bool Desktop::speaking() const
{
    return m_systemSpeaking || (m_voice && m_voice->speaking());
}

QVariantList Desktop::voices()
{
    loadSystemVoices();
    return m_voices;
}

void Desktop::stop()
{
    if (m_voice)
        m_voice->stop();
    stopSystemVoice();
    emit capabilityChanged();
}

void Desktop::stopSystemVoice()
{
    if (m_systemSpeech) {
        m_systemSpeech->stop();
        // Some engines report their silence later, through stateChanged.
        m_systemSpeaking = m_systemSpeech->state() == Media::SpeechState::Speaking;
    }
    if (m_lessonActive) {
        m_lessonActive = false;
        emit learningSpeechChanged();
    }
}

// A lesson's text ends when the engine falls silent after speaking it; a
// silence reported before that belongs to the request it replaced.
void Desktop::lessonState(Media::SpeechState state)
{
    if (!m_lessonSpeech || !m_lessonActive)
        return;
    if (state == Media::SpeechState::Speaking) {
        m_lessonStarted = true;
    } else if (state == Media::SpeechState::Ready && m_lessonStarted) {
        m_lessonActive = false;
        emit learningSpeechFinished();
    }
    emit learningSpeechChanged();
}

void Desktop::speak(bool output)
{
    if (output) {
        if (m_session->state() == QLatin1String("complete"))
            speakText(m_session->output(), m_session->target());
        return;
    }
    const QString source = m_session->sourceLanguage();
    speakText(m_session->source(), source == QLatin1String("auto") ? m_session->detected() : source);
}

void Desktop::speakText(const QString& text, const QString& language)
{
    // The translator takes the system voice from a lesson.
    if (m_lessonSpeech) {
        stopSystemVoice();
        m_lessonSpeech = false;
        emit learningSpeechChanged();
    }
    if (m_voice && m_voice->handlesPlayback(language)) {
        stop();
        m_voice->speak(text, language);
        return;
    }
    if (text.size() > systemVoiceLimit)
        return;
    clearMessage();
    stop();
    if (text.trimmed().isEmpty())
        return;
    if (noLanguage(language)) {
        setMessage(QStringLiteral("voiceLanguage"));
        return;
    }
    loadSystemVoices();
    if (!m_systemSpeech) {
        setMessage(QStringLiteral("voiceUnavailable"));
        return;
    }
    const qsizetype chosen = systemVoiceFor(language);
    // No voice of the language on this system: the system lacks it, not the
    // offline voice data, so the code is the plain "unavailable" one.
    if (chosen < 0) {
        setMessage(QStringLiteral("voiceUnavailable"));
        return;
    }
    m_systemSpeech->setVoice(chosen);
    m_systemSpeech->setRate(m_session->preferences().value(QStringLiteral("speechRate")).toInt() / 10.0);
    m_systemSpeech->say(text);
}

// The preferred voice when it speaks the language, else the first that does; -1 for none.
qsizetype Desktop::systemVoiceFor(const QString& language) const
{
    const QString base = baseOf(language);
    const QString preferred = m_session->preferences().value(QStringLiteral("voice")).toString();
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < m_systemVoices.size(); ++i) {
        if (baseOf(m_systemVoices.at(i).language) != base)
            continue;
        if (chosen < 0)
            chosen = i;
        if (QString::number(i) == preferred) {
            chosen = i;
            break;
        }
    }
    return chosen;
}

bool Desktop::speakLearning(const QString& text, const QString& language)
{
    if (text.trimmed().isEmpty() || text.size() > systemVoiceLimit || noLanguage(language))
        return false;
    loadSystemVoices();
    const qsizetype chosen = m_systemSpeech ? systemVoiceFor(language) : -1;
    if (chosen < 0)
        return false;
    // Claimed before the stop, so the lesson watching the voice keeps its request.
    m_lessonSpeech = true;
    stopSystemVoice();
    m_lessonActive = true;
    m_lessonStarted = false;
    m_lessonError.clear();
    m_systemSpeech->setVoice(chosen);
    m_systemSpeech->setRate(m_session->preferences().value(QStringLiteral("speechRate")).toInt() / 10.0);
    m_systemSpeech->say(text);
    emit learningSpeechChanged();
    emit capabilityChanged();
    return true;
}

void Desktop::stopLearning()
{
    if (!m_lessonSpeech || !m_lessonActive)
        return;
    stopSystemVoice();
    emit capabilityChanged();
}

bool Desktop::learningSpeaking() const
{
    return m_lessonSpeech && m_lessonActive;
}

bool Desktop::learningRequest() const
{
    return m_lessonSpeech;
}

QString Desktop::learningError() const
{
    return m_lessonSpeech ? m_lessonError : QString();
}

QString Desktop::learningPlaybackState() const
{
    if (!learningSpeaking())
        return QStringLiteral("idle");
    if (m_systemSpeech->state() == Media::SpeechState::Paused)
        return QStringLiteral("paused");
    return m_lessonStarted ? QStringLiteral("playing") : QStringLiteral("preparing");
}

QString Desktop::voiceSample(const QString& language) const
{
    return Localization::text(language,
        QStringLiteral("Hello! This is Sarvel. Choose the voice you enjoy listening to."),
        QStringLiteral("Hallo! Hier ist Sarvel. Wähle die Stimme, der du gerne zuhörst."));
}

void Desktop::previewVoice(const QString& language)
{
    speakText(voiceSample(language), language);
}
