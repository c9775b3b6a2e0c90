/*
 * Looks up Qt's own control texts in the program's catalogs. Qt calls translate, which reads the
 * session's current language and passes it to answer; that filters by context, normalises the text
 * and looks it up. A null string at any stage means that there is no answer here.
 */
#include "app/interfacetranslator.h"

#include "session/session.h"
#include "core/localization.h"

namespace {

// Only the contexts of Qt's controls that the interface shows.
bool answersContext(const QString &context)
{
    return context.startsWith(QStringLiteral("QQuick")) || context == QStringLiteral("QLineEdit")
           || context == QStringLiteral("QTextControl") || context == QStringLiteral("QPlatformTheme")
           || context == QStringLiteral("QDialogButtonBox");
}

} // namespace

InterfaceTranslator::InterfaceTranslator(Session *session, QObject *parent) : QTranslator(parent), m_session(session)
{
}

QString InterfaceTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!m_session)
        return {};
    return answer(m_session->interfaceLocale(), context, sourceText);
}

bool InterfaceTranslator::isEmpty() const
{
    // No .qm file is loaded, so the base class would report an empty translator, and Qt would then
    // send no LanguageChange event on installation.
    return false;
}

QString InterfaceTranslator::answer(const QString &language, const char *context, const char *sourceText)
{
    if (!answersContext(QString::fromUtf8(context)))
        return {};
    // Drops mnemonic marks before the lookup, so "&Undo" is searched as "Undo".
    const QString cleaned = QString::fromUtf8(sourceText).remove(QLatin1Char('&'));
    const QString text = Localization::text(language, cleaned, QString());
    // A text that comes back unchanged counts as untranslated.
    return text == cleaned ? QString() : text;
}

QString InterfaceTranslator::catalogCode(const QString &language)
{
    QString code = language;
    if (code == QStringLiteral("zh-Hans"))
        code = QStringLiteral("zh_CN");
    else if (code == QStringLiteral("zh-Hant"))
        code = QStringLiteral("zh_TW");
    else if (code == QStringLiteral("pt-BR"))
        code = QStringLiteral("pt_BR");
    // Regional English shares one catalog, so "en-GB" becomes "en"; a code without a rule, such as
    // "de", passes through unchanged.
    if (code.startsWith(QStringLiteral("en")))
        code = QStringLiteral("en");
    return code;
}
