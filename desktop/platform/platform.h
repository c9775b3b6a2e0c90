#pragma once

#include <QString>

#include <memory>

// The desktop facilities that differ per system. Everything system-specific
// lives behind this interface; nothing outside this folder includes system headers.
class Platform
{
public:
    virtual ~Platform() = default;

    // Short name of the implementation, e.g. "null".
    virtual QString name() const = 0;
    virtual bool highContrast() const = 0;
    virtual bool reducedMotion() const = 0;
    virtual bool microphonePermitted() const = 0;

    // The implementation for the running session.
    static std::unique_ptr<Platform> create();
};
