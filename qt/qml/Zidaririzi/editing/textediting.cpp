#include "textediting.h"

#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

bool TextEditing::replace(QQuickTextDocument *document, int start, int end, const QString &text) const
{
    QTextDocument *content = document ? document->textDocument() : nullptr;
    if (!content)
        return false;
    const int last = content->characterCount() - 1;
    if (start > end)
        std::swap(start, end);
    if (start < 0 || end > last)
        return false;
    QTextCursor cursor(content);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // One edit block: one undo step, one change. Without it an insertion at
    // the caret merges with the characters typed just before it, and one undo
    // would take back both.
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    return true;
}

namespace {

// Built into every program that links the interface, so the type is there
// before the first component is loaded.
void registerTextEditing()
{
    qmlRegisterSingletonType<TextEditing>("Zidaririzi.Editing", 1, 0, "TextEditing",
                                          [](QQmlEngine *, QJSEngine *) -> QObject * { return new TextEditing; });
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerTextEditing)
