#include "speech/languagepacks.h"

LanguagePacks::LanguagePacks(QObject* parent)
    : QObject(parent)
{
}

QString LanguagePacks::state() const
{
    return m_state;
}

QString LanguagePacks::error() const
{
    return m_error;
}
