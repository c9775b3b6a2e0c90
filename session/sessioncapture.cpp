// Text that arrives from outside the editor (review before it replaces the
// source) and saving the translation tools in the background.
#include "session/session.h"

#include "core/text.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

void Session::setCaptureText(const QString &value)
{
    m_captureText = Core::normalize(value);
    emit captureChanged();
}

void Session::review(const QString &text)
{
    setCaptureText(text);
    emit reviewRequested();
}

void Session::useCapture(bool truncate)
{
    if (!truncate) {
        if (Core::count(m_captureText) > 5000)
            emit toast(QStringLiteral("limit"));
        else
            emit insertionRequested(m_captureText);
        return;
    }
    // A text that cannot be cut gives no prefix; the editor then keeps its text.
    const QString leading = m_cutter(m_captureText, 5000);
    if (leading.isEmpty() && !m_captureText.isEmpty())
        emit toast(QStringLiteral("limit"));
    else
        emit replacementRequested(leading);
}

bool Session::saveTranslationTools(const QVariantMap &model)
{
    if (m_toolsSaving)
        return false;
    const QJsonObject tools = QJsonObject::fromVariantMap(model);
    if (!TranslationTools::valid(tools)) {
        m_toolsError = QStringLiteral("toolsInvalid");
        emit toolsChanged();
        return false;
    }
    m_toolsError.clear();
    if (tools == m_translationTools) {
        emit toolsChanged();
        return true;
    }

    m_toolsSaving = true;
    emit toolsChanged();
    const QString path = m_toolsPath;
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, tools] {
        watcher->deleteLater();
        m_toolsSaving = false;
        if (watcher->result()) {
            // Only a document that is on disk is ever used for a request.
            m_translationTools = tools;
            emit translationOptionsChanged();
            invalidate();
            emit changed();
            schedule();
        } else {
            m_toolsError = QStringLiteral("toolsStorage");
        }
        emit toolsChanged();
    });
    watcher->setFuture(QtConcurrent::run([tools, path] { return TranslationTools::save(tools, path); }));
    return true;
}
