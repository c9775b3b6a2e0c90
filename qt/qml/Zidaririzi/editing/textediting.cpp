#include "textediting.h"

#include <QQmlEngine>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

namespace {

// Ends an edit block that inserted text: the document merges characters typed
// next into an insertion that ends its block, but never into another kind of step.
class EditBlockEnd : public QAbstractUndoItem
{
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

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
    // the caret merges with the characters typed just before and after it,
    // and one undo would take back all of them.
    cursor.beginEditBlock();
    cursor.insertText(text);
    content->appendUndoItem(new EditBlockEnd);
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
