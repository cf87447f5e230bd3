#include "window/message/messagemenu.h"

#include "window/text/slotsource.h"

#include "logic/lookalikes.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

MessageMenu::MessageMenu(QPlainTextEdit &edit, const SlotSource &source)
    : QObject(&edit)
    , area_(edit)
    , source_(source)
{
}

QTextCursor MessageMenu::Place::word() const
{
    QTextCursor word = cursor;
    word.select(QTextCursor::WordUnderCursor);
    return word;
}

void MessageMenu::addLeadingEntries(Entries entries)
{
    leading_.push_back(std::move(entries));
}

void MessageMenu::addTrailingEntries(Entries entries)
{
    trailing_.push_back(std::move(entries));
}

void MessageMenu::setSplitOutlook(std::function<velmora::SplitOutlook()> outlook)
{
    splitOutlook_ = std::move(outlook);
}

void MessageMenu::popup(const QContextMenuEvent &event)
{
    // A scroll area gives a mouse's position in its viewport's coordinates and the keyboard's
    // in its own; the menu opens at that position taken in the viewport, as it always has.
    QWidget *viewport = area_.viewport();
    const bool byKeyboard = event.reason() != QContextMenuEvent::Mouse;
    QTextCursor at =
        byKeyboard ? area_.textCursor() : area_.cursorForPosition(viewport->mapFromGlobal(event.globalPos()));
    at.clearSelection();
    const Place place{at, byKeyboard};

    QMenu *menu = area_.createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The leading entries are added at the end, which is all a QMenu offers them, and moved
    // up above the toolkit's.
    const QList<QAction *> standard = menu->actions();
    for (const Entries &entries : leading_)
        entries(*menu, place);
    const QList<QAction *> added = menu->actions().mid(standard.size());
    if (!added.isEmpty() && !standard.isEmpty()) {
        for (QAction *action : added)
            menu->removeAction(action);
        menu->insertActions(standard.first(), added);
        menu->insertSeparator(standard.first());
    }
    menu->addSeparator();
    // S is a letter that no standard entry takes, in Italian or in English.
    QAction *swap = menu->addAction(QStringLiteral("&Sostituisci i caratteri non GSM"));
    swap->setObjectName(QStringLiteral("Sostituisci"));
    swap->setEnabled(velmora::hasReplaceable(source_.slotText()));
    connect(swap, &QAction::triggered, this, &MessageMenu::swapRequested);
    addMessageEntries(*menu);
    if (!trailing_.empty())
        menu->addSeparator();
    for (const Entries &entries : trailing_)
        entries(*menu, place);
    menu->popup(viewport->mapToGlobal(event.pos()));
}

// M and D, like the swap's S, are letters that no standard entry takes.
void MessageMenu::addMessageEntries(QMenu &menu)
{
    QAction *copy = menu.addAction(QStringLiteral("Copia il &messaggio"));
    copy->setObjectName(QStringLiteral("CopiaMessaggio"));
    copy->setEnabled(source_.slotLength() > 0);
    connect(copy, &QAction::triggered, this, &MessageMenu::copyWholeMessage);

    const velmora::SplitOutlook outlook = splitOutlook_ ? splitOutlook_() : velmora::SplitOutlook{};
    // Where it cannot run for want of empty slots, it says so in its own words, which is
    // what a screen reader reads of a menu entry, short enough to keep the menu about as wide
    // as the window.
    QString label = QStringLiteral("&Dividi nei messaggi seguenti");
    if (!outlook.possible && outlook.emptySlotsNeeded) {
        const std::size_t needed = *outlook.emptySlotsNeeded;
        label = needed == 1 ? QStringLiteral("&Dividi (serve 1 messaggio vuoto dopo)")
                            : QStringLiteral("&Dividi (servono %1 messaggi vuoti dopo)").arg(needed);
    }
    QAction *split = menu.addAction(label);
    split->setObjectName(QStringLiteral("Dividi"));
    split->setEnabled(outlook.possible);
    connect(split, &QAction::triggered, this, &MessageMenu::splitRequested);
}

// The whole text as the desktop's plain text carries it, every line break one LF; nothing of
// the slot itself changes, not even its selection.
void MessageMenu::copyWholeMessage() const
{
    QString text = area_.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    QGuiApplication::clipboard()->setText(text);
}
