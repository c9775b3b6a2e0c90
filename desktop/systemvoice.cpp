// Reading aloud: the routing between the voice service and the system voice,
// which Qt's speech module drives with whichever engine is installed.
#include "desktop/desktop.h"

#include "session/session.h"
#include "core/localization.h"
#include "speech/voiceservice.h"

#include <QTextToSpeech>

namespace {

// Beyond this the system voice is not asked to read at all.
constexpr qsizetype systemVoiceLimit = 200000;

bool noLanguage(const QString& code)
{
    return code.isEmpty() || code == QLatin1String("und") || code == QLatin1String("mul");
}

QString systemEngine()
{
    const QStringList engines = QTextToSpeech::availableEngines();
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
    const QString engine = systemEngine();
    if (engine.isEmpty())
        return;
    m_systemSpeech = new QTextToSpeech(engine, this);
    connect(m_systemSpeech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        m_systemSpeaking = state == QTextToSpeech::Speaking;
        emit capabilityChanged();
    });
    connect(m_systemSpeech, &QTextToSpeech::errorOccurred, this,
        [this] { setMessage(QStringLiteral("voiceUnavailable")); });
    m_systemVoices = m_systemSpeech->availableVoices();
    for (qsizetype i = 0; i < m_systemVoices.size(); ++i) {
        const QVoice& voice = m_systemVoices.at(i);
        m_voices.append(QVariantMap{{QStringLiteral("id"), QString::number(i)},
            {QStringLiteral("label"), voice.name()}, {QStringLiteral("language"), voice.locale().bcp47Name()}});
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
    if (m_systemSpeech) {
        m_systemSpeech->stop();
        // Some engines report their silence later, through stateChanged.
        m_systemSpeaking = m_systemSpeech->state() == QTextToSpeech::Speaking;
    }
    emit capabilityChanged();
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
    const QString base = baseOf(language);
    const QString preferred = m_session->preferences().value(QStringLiteral("voice")).toString();
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < m_systemVoices.size(); ++i) {
        if (baseOf(m_systemVoices.at(i).locale().bcp47Name()) != base)
            continue;
        if (chosen < 0)
            chosen = i;
        if (QString::number(i) == preferred) {
            chosen = i;
            break;
        }
    }
    // No voice of the language on this system: the system lacks it, not the
    // offline voice data, so the code is the plain "unavailable" one.
    if (chosen < 0) {
        setMessage(QStringLiteral("voiceUnavailable"));
        return;
    }
    m_systemSpeech->setVoice(m_systemVoices.at(chosen));
    m_systemSpeech->setRate(m_session->preferences().value(QStringLiteral("speechRate")).toInt() / 10.0);
    m_systemSpeech->say(text);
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
