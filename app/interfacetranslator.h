#pragma once

#include <QString>
#include <QTranslator>

class Session;

// Answers the texts Qt draws itself (Qt Quick controls, line-edit menus, standard
// buttons) from the program's own interface catalogs, so that a language without
// a Qt catalog still gets them translated.
class InterfaceTranslator : public QTranslator
{
    Q_OBJECT

public:
    explicit InterfaceTranslator(Session *session, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

    // The answer for one Qt text in the interface language: a null string lets Qt
    // ask the next translator.
    static QString answer(const QString &language, const char *context, const char *sourceText);
    // The code of Qt's own catalog for an interface language ("zh-Hant" -> "zh_TW").
    static QString catalogCode(const QString &language);

private:
    Session *m_session;
};
