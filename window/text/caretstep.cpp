/*
 * Moves an editor's caret through a callback as the document's undo stack runs back and forth.
 */
#include "window/text/caretstep.h"

#include <utility>

CaretStep::CaretStep(QObject *editor, Place place, Caret before, Caret after)
    : editor_(editor)
    , place_(std::move(place))
    , before_(before)
    , after_(after)
{
}

void CaretStep::undo()
{
    if (editor_)
        place_(before_);
}

void CaretStep::redo()
{
    if (editor_)
        place_(after_);
}
