#include "window/message/messagearea.h"

#include "window/marks/marksstrip.h"
#include "window/marks/partmarks.h"
#include "window/marks/spellingmarks.h"
#include "window/message/messagemenu.h"
#include "window/spelling/slotspelling.h"
#include "window/spelling/spellingentries.h"
#include "window/text/plainpaste.h"
#include "window/text/slotcounts.h"
#include "window/text/slotedits.h"
#include "window/text/slottext.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

MessageArea::MessageArea(int number, QWidget *parent)
    : QPlainTextEdit(parent)
    , counts_(new SlotCounts(document()))
    , partMarks_(new PartMarks(*document(), *viewport(), *counts_))
    , layers_{&nonGsmMarks_, partMarks_}
    , strip_(new MarksStrip(layers_, *viewport(), this))
    , menu_(new MessageMenu(*this, *this))
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, partMarks_, &PartMarks::scrolled);
    setObjectName(QStringLiteral("Buffer(%1)").arg(number - 1));
    setAccessibleName(QStringLiteral("Messaggio %1").arg(number));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MessageArea::keepCaretLayout);
    // Room beside the text for two digits of the part marks' numbers, whatever the text holds,
    // so that the lines never wrap anew when a message grows into a second SMS.
    QFont bold = font();
    bold.setBold(true);
    setViewportMargins(0, 0, QFontMetrics(bold).horizontalAdvance(QStringLiteral("99")) + 6, 0);
}

MessageArea::~MessageArea() = default;

void MessageArea::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect text = viewport()->geometry();
    strip_->setGeometry(text.right() + 1, text.top(), viewportMargins().right(), text.height());
    tellSpellingView();
}

void MessageArea::checkSpelling(const SpellChecker &checker, const SpellingEntries &entries)
{
    spelling_ = new SlotSpelling(document(), &checker, document()->toPlainText(), this);
    menu_->addLeadingEntries([this, &entries](QMenu &menu, const MessageMenu::Place &place) {
        entries.addWordEntries(menu, *spelling_, place.cursor.position(),
                               [this](int from, int to, const QString &suggestion) { replace(from, to, suggestion); });
    });
    menu_->addTrailingEntries([&entries](QMenu &menu, const MessageMenu::Place &) { entries.addSettings(menu); });
    spellingMarks_ = std::make_unique<SpellingMarks>(*spelling_);
    layers_.push_back(spellingMarks_.get());
    connect(this, &QPlainTextEdit::cursorPositionChanged, spelling_,
            [this] { spelling_->setCaret(textCursor().position()); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MessageArea::tellSpellingView);
    connect(spelling_, &SlotSpelling::marksChanged, this, &MessageArea::spellingMarksChanged);
    tellSpellingFocus();
    tellSpellingView();
}

// The words in view are checked first, after those around the caret.
void MessageArea::tellSpellingView()
{
    if (!spelling_)
        return;
    const QRect area = viewport()->rect();
    spelling_->setView(cursorForPosition(area.topLeft()).position(), cursorForPosition(area.bottomRight()).position());
}

QString MessageArea::attributesAt(int offset, int *from, int *to) const
{
    if (!spelling_)
        return {};
    for (const SlotSpelling::Run &run : spelling_->marksIn(*from, *to)) {
        if (run.to <= offset) {
            *from = std::max(*from, run.to);
        } else if (run.from > offset) {
            *to = std::min(*to, run.from);
            break;
        } else {
            *from = std::max(*from, run.from);
            *to = std::min(*to, run.to);
            return QStringLiteral("invalid:spelling;");
        }
    }
    return {};
}

// A menu over the slot takes the keyboard for a while, and the slot keeps the focus.
void MessageArea::tellSpellingFocus()
{
    if (spelling_)
        spelling_->setFocused(hasFocus());
}

void MessageArea::spellingMarksChanged(int from, int to)
{
    const QRect area = viewport()->rect();
    if (to >= cursorForPosition(area.topLeft()).position() && from <= cursorForPosition(area.bottomRight()).position())
        viewport()->update();
}

void MessageArea::keepCaretLayout()
{
    layouts_.keepCaret(hasFocus() ? textCursor().block() : QTextBlock());
}

void MessageArea::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    keepCaretLayout();
    tellSpellingFocus();
    emit focused();
}

void MessageArea::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    keepCaretLayout();
    tellSpellingFocus();
}

velmora::SlotText MessageArea::slotText() const
{
    return slotTextOf(*document());
}

std::size_t MessageArea::slotLength() const
{
    return counts_->slotLength();
}

void MessageArea::describeAs(const QString &words)
{
    if (accessibleDescription() != words)
        setAccessibleDescription(words);
}

// Local edits in one edit block, so that the change is one undo step and a long text is not
// laid out again whole; closing the block emits textChanged once. The caret, or the
// selection, keeps its place among the characters that stay, and is in view.
bool MessageArea::assign(std::u16string_view text)
{
    QTextDocument *doc = document();
    const QString current = doc->toRawText();
    const std::u16string_view document{reinterpret_cast<const char16_t *>(current.utf16()),
                                       std::size_t(current.size())};
    const std::vector<slotedits::Edit> edits = slotedits::editsFor(document, text);
    if (edits.empty())
        return false;

    const QTextCursor user = textCursor();
    const Caret before{user.anchor(), user.position()};
    if (group_ != Group::Edited)
        groupCaret_ = before;
    const auto moved = [&](int position) {
        return static_cast<int>(slotedits::mapPosition(document, text, edits, static_cast<std::size_t>(position)));
    };
    const Caret after{moved(before.anchor), moved(before.position)};

    // Qt walks all the laid-out lines of a paragraph at every edit in it: thousands of edits
    // in one long paragraph took seconds. The edited range is laid out afresh anyway.
    QTextBlock block = doc->findBlock(static_cast<int>(edits.front().from));
    for (int position = block.position(); block.isValid() && position <= static_cast<int>(edits.back().to);
         position += block.length(), block = block.next()) {
        if (block.lineCount() > 1)
            block.layout()->clearLayout();
    }

    // Where the block begins is where Qt's own undo puts the caret. A copy of the caret, as
    // moving a cursor outside an edit block would lay out its whole paragraph.
    QTextCursor cursor = user;
    if (group_ == Group::Edited)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    // From the end back, so that the positions of the edits still to come hold.
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        cursor.setPosition(static_cast<int>(edit->from));
        cursor.setPosition(static_cast<int>(edit->to), QTextCursor::KeepAnchor);
        if (edit->textFrom == edit->textTo)
            cursor.removeSelectedText();
        else
            cursor.insertText(QString::fromUtf16(text.data() + edit->textFrom,
                                                 static_cast<qsizetype>(edit->textTo - edit->textFrom)));
    }
    doc->appendUndoItem(new CaretStep(
        this, [this](Caret caret) { placeCaretLater(caret); }, groupCaret_, after));
    cursor.endEditBlock();
    if (group_ == Group::Open)
        group_ = Group::Edited;
    placeCaret(after);
    return true;
}

bool MessageArea::replace(int from, int to, const QString &text)
{
    QString edited = document()->toRawText().replace(from, to - from, text);
    edited.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    edited.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return assign(edited.toStdU16String());
}

void MessageArea::placeCaret(Caret caret)
{
    const int end = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(caret.anchor, 0, end));
    cursor.setPosition(std::clamp(caret.position, 0, end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void MessageArea::placeCaretLater(Caret caret)
{
    laterCaret_ = caret;
    if (std::exchange(caretPending_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            caretPending_ = false;
            placeCaret(laterCaret_);
        },
        Qt::QueuedConnection);
}

void MessageArea::beginEditGroup()
{
    group_ = Group::Open;
}

void MessageArea::endEditGroup()
{
    group_ = Group::None;
}

bool MessageArea::canInsertFromMimeData(const QMimeData *source) const
{
    return source && QPlainTextEdit::canInsertFromMimeData(source);
}

void MessageArea::insertFromMimeData(const QMimeData *source)
{
    const std::optional<QString> text = pastedText(source);
    if (!text)
        return;
    QMimeData plain;
    plain.setText(*text);
    QPlainTextEdit::insertFromMimeData(&plain);
}

textmarks::View MessageArea::markView(const QRect &area) const
{
    const QTextCursor selection = textCursor();
    return {firstVisibleBlock(),        contentOffset(),          area,
            selection.selectionStart(), selection.selectionEnd(), palette()};
}

// The marks go under the text, which the toolkit then draws with its caret, once; only what
// the selection's highlight covers goes over it.
void MessageArea::paintEvent(QPaintEvent *event)
{
    // A new text can replace the caret's paragraph without moving the caret.
    keepCaretLayout();
    const textmarks::View view = markView(event->rect());
    const bool marked = partMarks_->multiPart();
    layouts_.hold(view, viewport()->height(), marked);
    if (marksPainted_) {
        QPainter under(viewport());
        for (textmarks::Layer *layer : layers_)
            layer->paintUnder(under, view);
    }
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    if (marksPainted_) {
        for (textmarks::Layer *layer : layers_)
            layer->paintOver(painter, view);
    }
    layouts_.release(painter, view, viewport()->height(), marked);
    strip_->textPainted();
}

void MessageArea::setMarksPainted(bool painted)
{
    marksPainted_ = painted;
    viewport()->update();
    strip_->update();
}

QImage MessageArea::marksAlone()
{
    const qreal ratio = viewport()->devicePixelRatioF();
    QImage image(viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const textmarks::View view = markView(viewport()->rect());
    for (textmarks::Layer *layer : layers_)
        layer->paintUnder(painter, view);
    for (textmarks::Layer *layer : layers_)
        layer->paintOver(painter, view);
    return image;
}

void MessageArea::contextMenuEvent(QContextMenuEvent *event)
{
    menu_->popup(*event);
}
