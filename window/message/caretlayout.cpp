/*
 * Moves Qt's layout cache from one paragraph to another, so that at most one keeps it.
 */
#include "window/message/caretlayout.h"

#include <QTextBlock>
#include <QTextLayout>

void CaretLayout::keep(const QTextBlock &block)
{
    if (block.isValid() && !kept_.isNull() && kept_.block() == block)
        return;
    if (!kept_.isNull()) {
        // Done before the cursor is cleared, as only it knows the block.
        kept_.block().layout()->setCacheEnabled(false);
        kept_ = QTextCursor();
    }
    if (!block.isValid())
        return;
    block.layout()->setCacheEnabled(true);
    kept_ = QTextCursor(block);
}
