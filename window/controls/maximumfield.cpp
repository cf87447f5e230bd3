#include "window/controls/maximumfield.h"

#include "window/controls/keys.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextLine>
#include <QTextOption>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {

// QLineEdit's own room between its contents and its text.
constexpr int HorizontalMargin = 2;

bool clipboardHasText()
{
    return !QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty();
}

} // namespace

MaximumField::MaximumField(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::cursorPositionChanged, this, &MaximumField::restartBlink);
    connect(this, &QLineEdit::textChanged, this, &MaximumField::restartBlink);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (leftEdge_ > text().size())
            leftEdge_ = -1;
    });
}

// No character is narrower than a pixel but a few that join or mark others; so many either
// side of the caret fill the field, and a text four times as long is drawn by the field.
int MaximumField::reach() const
{
    return std::max(64, textArea().width());
}

bool MaximumField::showsPiece() const
{
    return text().size() > 4 * reach();
}

QRect MaximumField::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
}

// Placed as QLineEdit::paintEvent places its text, with the piece for the whole text. The
// character at the left edge stays there while the caret moves within view; past the right
// edge the caret stays at it, past the left edge it is the character at the left edge.
MaximumField::Piece MaximumField::piece() const
{
    const QString all = text();
    const int caret = cursorPosition();
    const auto size = static_cast<int>(all.size());
    const auto layOut = [&](int start, int end) {
        if (start > 0 && all.at(start).isLowSurrogate())
            --start;
        if (end < size && all.at(end).isLowSurrogate())
            ++end;
        auto layout = std::make_unique<QTextLayout>(all.mid(start, end - start), font());
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(layoutDirection());
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        layout->createLine();
        layout->endLayout();
        return std::pair{start, std::move(layout)};
    };

    const QRect area = textArea();
    const QFontMetrics metrics(font());
    const auto place = [&](int start, std::unique_ptr<QTextLayout> layout, int scrolled) {
        const QTextLine line = layout->lineAt(0);
        const int height = std::max(metrics.boundingRect(layout->text()).height(), metrics.height());
        const QRect lineRect(area.x() + HorizontalMargin, area.y() + (area.height() - height + 1) / 2,
                             area.width() - 2 * HorizontalMargin, height);
        return Piece{start, std::move(layout),
                     QPointF(lineRect.topLeft() - QPoint(scrolled, qRound(line.ascent()) - metrics.ascent()))};
    };
    const int width = area.width() - 2 * HorizontalMargin;

    if (leftEdge_ > caret) {
        leftEdge_ = caret;
        leftScrolled_ = 0;
    }
    if (leftEdge_ >= 0 && caret - leftEdge_ <= reach()) {
        auto [start, layout] = layOut(leftEdge_, std::min(size, leftEdge_ + 2 * reach()));
        if (start == leftEdge_ && qRound(layout->lineAt(0).cursorToX(caret - start)) - leftScrolled_ < width)
            return place(start, std::move(layout), leftScrolled_);
    }
    auto [start, layout] = layOut(std::max(0, caret - reach()), std::min(size, caret + reach()));
    const QTextLine line = layout->lineAt(0);
    const int scrolled = std::max(0, qRound(line.cursorToX(caret - start)) - width + 1);
    const int edge = line.xToCursor(scrolled, QTextLine::CursorOnCharacter);
    leftEdge_ = start + edge;
    leftScrolled_ = scrolled - qRound(line.cursorToX(edge));
    return place(start, std::move(layout), scrolled);
}

int MaximumField::positionAt(const QPoint &point) const
{
    const Piece shown = piece();
    return shown.start + shown.layout->lineAt(0).xToCursor(point.x() - shown.origin.x());
}

void MaximumField::paintEvent(QPaintEvent *event)
{
    if (!showsPiece()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect area = textArea();
    painter.setClipRect(area);
    const Piece shown = piece();
    const int length = static_cast<int>(shown.layout->text().size());
    QList<QTextLayout::FormatRange> selection;
    if (hasSelectedText()) {
        const int from = std::clamp(selectionStart() - shown.start, 0, length);
        const int to = std::clamp(selectionEnd() - shown.start, 0, length);
        if (to > from) {
            QTextLayout::FormatRange range;
            range.start = from;
            range.length = to - from;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selection.append(range);
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    shown.layout->draw(&painter, shown.origin, selection, area);
    if (hasFocus() && caretOn_ && !isReadOnly())
        shown.layout->drawCursor(&painter, shown.origin, cursorPosition() - shown.start,
                                 style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}

QVariant MaximumField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query != Qt::ImCursorRectangle || !showsPiece())
        return QLineEdit::inputMethodQuery(query);
    // As the toolkit gives it: a little wider than the caret, which stands 5 pixels in.
    const Piece shown = piece();
    const QTextLine line = shown.layout->lineAt(0);
    const int x = qRound(shown.origin.x() + line.cursorToX(cursorPosition() - shown.start));
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    return QRect(x - 5, qRound(shown.origin.y()), width + 9, qRound(line.height()) + 1);
}

void MaximumField::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && !clipboardHasText())
        return;
    if (keys::isRedo(*event)) {
        redo();
        return;
    }
    if (keys::typesNothing(*event))
        return;
    QLineEdit::keyPressEvent(event);
}

// The toolkit's own menu, whose paste entry first looks at the clipboard: the owner may have
// quit while the menu was open.
void MaximumField::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt names the entry by its words alone, in whatever language it speaks.
    const QString pasteEntry = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != pasteEntry)
            continue;
        action->disconnect(this);
        connect(action, &QAction::triggered, this, [this] {
            if (clipboardHasText())
                paste();
        });
    }
    menu->popup(event->globalPos());
}

// Within the piece shown, as the toolkit does within its whole text: a click puts the caret,
// with Shift it extends the selection, a drag selects.
void MaximumField::mousePressEvent(QMouseEvent *event)
{
    if (!showsPiece() || event->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    const int at = positionAt(event->position().toPoint());
    if (event->modifiers() & Qt::ShiftModifier) {
        const int anchor = !hasSelectedText()      ? cursorPosition()
            : cursorPosition() == selectionStart() ? selectionEnd()
                                                   : selectionStart();
        setSelection(anchor, at - anchor);
        pressedAt_ = anchor;
    } else {
        deselect();
        setCursorPosition(at);
        pressedAt_ = at;
    }
}

void MaximumField::mouseMoveEvent(QMouseEvent *event)
{
    if (!showsPiece() || !(event->buttons() & Qt::LeftButton)) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    const int at = positionAt(event->position().toPoint());
    setSelection(pressedAt_, at - pressedAt_);
}

void MaximumField::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!showsPiece()) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    mousePressEvent(event);
}

void MaximumField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    restartBlink();
}

void MaximumField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    blink_.stop();
}

void MaximumField::restartBlink()
{
    caretOn_ = true;
    const int period = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (hasFocus() && period > 0 && showsPiece())
        blink_.start(period, this);
    else
        blink_.stop();
}

void MaximumField::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != blink_.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    caretOn_ = !caretOn_;
    update();
}
