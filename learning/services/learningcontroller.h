#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// The learning area behind the context object "learning": learner profiles,
// lessons, vocabulary and the matching game.
class LearningController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap profile READ profile NOTIFY changed)
    Q_PROPERTY(QVariantMap exercise READ exercise NOTIFY changed)
    Q_PROPERTY(QString stage READ stage NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // An empty store path selects the default store; an empty endpoint and
    // token select the built-in ones.
    explicit LearningController(QObject* parent = nullptr, const QString& storagePath = QString(),
        const QUrl& endpoint = QUrl(), const QByteArray& token = QByteArray());
    ~LearningController() override;

    QVariantMap profile() const;
    QVariantMap exercise() const;
    QString stage() const;
    QString error() const;
    QString storagePath() const;

    Q_INVOKABLE bool createProfile(const QString& name, int age, const QString& target, int level,
        const QStringList& interests, const QString& explanation = QString());
    Q_INVOKABLE bool addWord(const QString& source, const QString& target);
    Q_INVOKABLE void startLesson(const QString& skill, bool online = false);
    Q_INVOKABLE void answer(const QString& value);
    Q_INVOKABLE void next();
    Q_INVOKABLE void startVocabulary(bool test = false);
    Q_INVOKABLE void startMatching();
    Q_INVOKABLE void startListening(const QString& unit);
    Q_INVOKABLE void startSpeaking(const QString& unit);
    Q_INVOKABLE QString createVocabularySet(const QString& title, const QString& testDate = QString());
    Q_INVOKABLE bool importVocabulary(const QString& text);

signals:
    void changed();

private:
    QString m_storagePath;
    QUrl m_endpoint;
    QByteArray m_token;
    QString m_stage = QStringLiteral("home");
    QString m_error;
};
