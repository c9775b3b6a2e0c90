#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <atomic>

// The voice and recognition models shipped in the bundle's resources folder,
// listed by the built-in pack manifest and verified by size and SHA-256 before
// use. The interface reads it as the context object "languagePacks".
class LanguagePacks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList voiceLanguages READ voiceLanguages CONSTANT)

public:
    explicit LanguagePacks(QObject* parent = nullptr);

    // One {"code"} map per language the offline voice speaks, in table order.
    QVariantList voiceLanguages() const;
    bool voiceInstalled(const QString& code) const;

    static QString voiceDirectory();
    static QString ocrDirectory();
    // The recognition model file for a language code, empty without one.
    static QString ocrModel(const QString& code);
    // Whether the voice files in directory match the manifest; false when the
    // manifest lists none, since the runtime must never be handed a missing model.
    static bool verifyVoice(const QString& directory, const std::atomic<bool>* cancel = nullptr);
    static bool prepareVoice(const QString& directory, const std::atomic<bool>* cancel);
    // Model names without extension ("eng", "chi_sim").
    static bool prepareOcr(const QList<QString>& models, const std::atomic<bool>* cancel);

    // The manifest key of a language code: "zh-Hans" stays whole, "pt-BR" is "pt".
    static QString languageKey(const QString& code);
    // Copies one file while hashing it; the target changes only when the copy matched.
    static bool verifiedCopy(const QString& source, const QString& target, qint64 bytes,
        const QByteArray& sha256, const std::atomic<bool>* cancel);
    static bool verifyFile(const QString& path, qint64 bytes, const QByteArray& sha256);
    // Where the packs lie, derived from the executable's folder.
    static QString resourceDirectory(const QString& applicationDirectory);
};
