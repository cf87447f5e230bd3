#include "window/accessibility/menukeys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QObject>
#include <QWidget>

namespace {

// The menu that pops up from the keyboard: its first entry that can be chosen.
void activateFirstEntry()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || menu->activeAction())
        return;
    for (QAction *entry : menu->actions()) {
        if (entry->isEnabled() && entry->isVisible() && !entry->isSeparator()) {
            menu->setActiveAction(entry);
            return;
        }
    }
}

class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *area = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::KeyPress) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            if (key.key() != Qt::Key_F10 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
                return false;
            // As Qt makes it for the Menu key: at the caret.
            const QPoint at = area->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, area->mapToGlobal(at), key.modifiers());
            QCoreApplication::sendEvent(area, &menu);
            return true;
        }
        // The area pops its menu up while it handles the event, or not at all.
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
            asked_ = true;
            QMetaObject::invokeMethod(
                this, [this] { asked_ = false; }, Qt::QueuedConnection);
        }
        if (event->type() == QEvent::FocusOut && asked_ &&
            static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason) {
            asked_ = false;
            QMetaObject::invokeMethod(this, &activateFirstEntry, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // While the area handles a menu asked for from the keyboard.
    bool asked_ = false;
};

} // namespace

namespace accessibility {

void takeMenuKeys(QWidget *area)
{
    area->installEventFilter(new MenuKeys(area));
}

} // namespace accessibility
