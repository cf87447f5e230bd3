#pragma once

#include <QAbstractUndoItem>
#include <QPointer>

#include <functional>

class QObject;

// A caret, or a selection from its anchor to its position, in document positions.
struct Caret {
    int anchor;
    int position;
};

// Part of an assignment's undo step: it puts the caret where it stood before the step when the
// step is undone and where the step left it when it is redone. The document keeps the step
// after its editor is gone, and the step then does nothing.
class CaretStep : public QAbstractUndoItem {
public:
    using Place = std::function<void(Caret)>;
    CaretStep(QObject *editor, Place place, Caret before, Caret after);

    void undo() override;
    void redo() override;

private:
    QPointer<QObject> editor_;
    Place place_;
    Caret before_;
    Caret after_;
};
