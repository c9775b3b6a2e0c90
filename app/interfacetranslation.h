#pragma once

#include "app/interfacetranslator.h"

#include <QObject>
#include <QString>
#include <QTranslator>

class QQmlEngine;
class Session;

// The application's translator chain for Qt's own texts: Qt's Qt Quick and base
// catalogs for the interface language, then InterfaceTranslator. Installed on
// creation and again whenever the interface language changes; removed when
// destroyed, which must happen before the engine goes.
class InterfaceTranslation : public QObject
{
    Q_OBJECT

public:
    InterfaceTranslation(Session *session, QQmlEngine *engine, QObject *parent = nullptr);

    // Installs the chain for the session's current interface language.
    void apply();

    // The interface language the chain was last installed for.
    QString language() const;
    // The Qt catalog installed for each family; empty when that family has none.
    QString qtbaseCatalog() const;
    QString qtdeclarativeCatalog() const;

private:
    void preferencesChanged();

    Session *m_session;
    QQmlEngine *m_engine;
    QString m_language;
    QString m_qtbaseCatalog;
    QString m_qtdeclarativeCatalog;
    // Destroyed in reverse: Qt Quick, base, then the program's own translator.
    InterfaceTranslator m_interface;
    QTranslator m_qtbase;
    QTranslator m_qtdeclarative;
};
