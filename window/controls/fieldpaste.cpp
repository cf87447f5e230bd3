#include "window/controls/fieldpaste.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QObject>

namespace {

bool clipboardHasText()
{
    return !QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty();
}

// The field's own menu, whose paste entry first looks at the clipboard: the owner may have
// quit while the menu was open.
void showMenu(QLineEdit *field, const QPoint &globalPosition)
{
    QMenu *menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt names the entry by its words alone, in whatever language it speaks.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != paste)
            continue;
        action->disconnect(field);
        QObject::connect(action, &QAction::triggered, field, [field] {
            if (clipboardHasText())
                field->paste();
        });
    }
    menu->popup(globalPosition);
}

class PasteOnlyText : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *field = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return !clipboardHasText();
        if (event->type() == QEvent::ContextMenu && field->contextMenuPolicy() == Qt::DefaultContextMenu) {
            showMenu(field, static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return false;
    }
};

} // namespace

namespace fieldpaste {

void pasteOnlyText(QLineEdit *field)
{
    field->installEventFilter(new PasteOnlyText(field));
}

} // namespace fieldpaste
