#pragma once

#include <QObject>
#include <QString>

class QQuickTextDocument;

// Edits of a text area's document that the user takes back with one undo step.
// A text area's own insert() and remove() each leave a step of their own, so a
// replacement made of the two would need two undos and pass through a
// half-done text that the session must never see.
class TextEditing : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Replaces the characters from start to end (in either order) by text, as
    // one undo step and one change of the text. False for a range outside the text.
    Q_INVOKABLE bool replace(QQuickTextDocument *document, int start, int end, const QString &text) const;
};
