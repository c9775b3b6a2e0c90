/*
 * Keeps the application-wide translators and default locale in step with the session's interface
 * language. The constructor calls apply once and then listens for preference changes, which lead
 * back to apply only when the language differs from the one recorded there. Each run rebuilds the
 * whole chain and ends by refreshing the QML texts.
 */
#include "app/interfacetranslation.h"

#include "session/session.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>

InterfaceTranslation::InterfaceTranslation(Session *session, QQmlEngine *engine, QObject *parent)
    : QObject(parent), m_session(session), m_engine(engine), m_interface(session)
{
    apply();
    if (m_session)
        connect(m_session, &Session::preferencesChanged, this, &InterfaceTranslation::preferencesChanged);
}

void InterfaceTranslation::apply()
{
    // Taking all three out first keeps a translator from being installed twice and lets the order
    // be rebuilt. On the first run nothing is installed and these calls do nothing.
    QCoreApplication::removeTranslator(&m_interface);
    QCoreApplication::removeTranslator(&m_qtbase);
    QCoreApplication::removeTranslator(&m_qtdeclarative);
    QCoreApplication::installTranslator(&m_interface);

    m_language = m_session ? m_session->interfaceLocale() : QString();
    QLocale::setDefault(QLocale(m_language));

    // Qt asks the translator installed last first: Qt Quick, base, then ours.
    const QString code = InterfaceTranslator::catalogCode(m_language);
    m_qtbaseCatalog = QStringLiteral(":/assets/i18n/qtbase_") + code + QStringLiteral(".qm");
    // For "zh-Hant" this tries qtbase_zh_TW.qm. When loading fails, the translator stays out of
    // the chain and the cleared name reports that.
    if (m_qtbase.load(m_qtbaseCatalog))
        QCoreApplication::installTranslator(&m_qtbase);
    else
        m_qtbaseCatalog.clear();
    m_qtdeclarativeCatalog = QStringLiteral(":/assets/i18n/qtdeclarative_") + code + QStringLiteral(".qm");
    if (m_qtdeclarative.load(m_qtdeclarativeCatalog))
        QCoreApplication::installTranslator(&m_qtdeclarative);
    else
        m_qtdeclarativeCatalog.clear();

    // Comes last, so that re-evaluated bindings already see the new chain and locale.
    if (m_engine)
        m_engine->retranslate();
}

QString InterfaceTranslation::language() const
{
    return m_language;
}

QString InterfaceTranslation::qtbaseCatalog() const
{
    return m_qtbaseCatalog;
}

QString InterfaceTranslation::qtdeclarativeCatalog() const
{
    return m_qtdeclarativeCatalog;
}

void InterfaceTranslation::preferencesChanged()
{
    // The signal also covers other preferences, so an unchanged language must not trigger a
    // reload.
    if (!m_session || m_session->interfaceLocale() == m_language)
        return;
    apply();
}
