#pragma once

#include <QString>

#include <atomic>

// The offline voice's model files as the built-in pack manifest
// (":/assets/language-packs.json", its "voice" part) lists them. A thin stand-in
// for the voice half of the language-pack catalogue, which owns the manifest.
namespace VoicePack {

// The manifest's voice languages hold the code's key ("en-US" -> "en").
bool installed(const QString& code);
// The bundle's voice folder: Resources/voice-model (beside the program outside a bundle).
QString directory();
// Every listed file is in folder with its size and SHA-256; false for an empty
// list or once cancel is set.
bool prepare(const QString& folder, const std::atomic<bool>* cancel);

} // namespace VoicePack
