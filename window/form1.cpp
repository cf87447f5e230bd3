#include "form1.h"
#include "nongsmmarks.h"
#include "slotedits.h"
#include "smsdescription.h"

#include "captionfit.h"
#include "keys.h"
#include "platform.h"

#include "logic/lookalikes.h"
#include "logic/startup.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using velmora::SlotCount;
using velmora::SlotIndex;

namespace {

// The layout is set out in twips, 15 to a pixel at the usual 96 dots per inch.
constexpr int TwipsPerPixel = 15;

QRect fromTwips(int left, int top, int width, int height)
{
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

int slotTop(SlotIndex i)
{
    return 480 + 840 * i;
}

std::size_t at(SlotIndex index)
{
    return static_cast<std::size_t>(index);
}

QColor toQColor(velmora::IndicatorColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

// The labels' backgrounds are fixed light colours, so their text must not follow a dark
// desktop palette into white on white.
QPalette labelPalette(const QColor &background)
{
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

QLabel *addLabel(QWidget *form, const QString &name, const QString &caption, const QRect &geometry,
                 const QColor &background)
{
    auto *label = new QLabel(caption, form);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAutoFillBackground(true);
    label->setPalette(labelPalette(background));
    return label;
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent)
    , questionRunner_([](QMessageBox &question) { question.exec(); })
{
    setUpWindow();
    createControls();
    fitFont();
    setFocusOrder();
    connectEvents();
    handle([this] { handlers_.Form_Load(); });
    QAccessible::installActivationObserver(this);
}

Form1::~Form1()
{
    QAccessible::removeActivationObserver(this);
}

void Form1::setQuestionRunner(QuestionRunner runner)
{
    questionRunner_ = std::move(runner);
}

void Form1::setUpWindow()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Velmora SMS -  ") + QStringLiteral(VELMORA_WEB_ADDRESS));
    setFixedSize(fromTwips(0, 0, 5745, 3825).size());
}

void Form1::createControls()
{
    const QColor titleBarText = platform::titleBarTextColour();

    Command1 = new QPushButton(QStringLiteral("Refresh"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(fromTwips(120, 120, 975, 285));

    Command2 = new QPushButton(QStringLiteral("No spazi doppi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(fromTwips(1200, 120, 1335, 285));
    keys::takeDesktopKeys(Command1);
    keys::takeDesktopKeys(Command2);

    Label2 = addLabel(this, QStringLiteral("Label2"), QStringLiteral("N. max caratteri da accettare: "),
                      fromTwips(2640, 120, 2175, 285), titleBarText);

    Text2 = new QLineEdit(QString::fromStdU16String(std::u16string(velmora::DefaultMaximum)), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(fromTwips(4920, 120, 735, 285));
    Text2->setMaxLength(std::numeric_limits<int>::max());
    Text2->setAccessibleName(QStringLiteral("Numero massimo di caratteri"));
    keys::takeDesktopKeys(Text2);

    for (SlotIndex i = 0; i < SlotCount; ++i) {
        carLabels_[at(i)] = addLabel(this, QStringLiteral("Label%1").arg(3 + i), QStringLiteral("Car."),
                                     fromTwips(0, slotTop(i), 495, 255), titleBarText);

        Label1[at(i)] = addLabel(this, QStringLiteral("Label1(%1)").arg(i), QString(),
                                 fromTwips(0, slotTop(i) + 360, 495, 285), toQColor(velmora::Green));
        Label1[at(i)]->setAccessibleName(QStringLiteral("Caratteri del messaggio %1").arg(i + 1));
        Label1[at(i)]->installEventFilter(this);

        auto *slot = new QPlainTextEdit(this);
        marks_[at(i)] = new NonGsmMarks(slot->document());
        slot->setPlainText(QString::fromStdU16String(velmora::StartupTexts[at(i)]));
        slot->setObjectName(QStringLiteral("Buffer(%1)").arg(i));
        slot->setGeometry(fromTwips(600, slotTop(i), 5055, 735));
        slot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        slot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        slot->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        slot->setTabChangesFocus(true);
        slot->setContextMenuPolicy(Qt::CustomContextMenu);
        slot->setAccessibleName(QStringLiteral("Messaggio %1").arg(i + 1));
        keys::takeDesktopKeys(slot);
        Buffer[at(i)] = slot;
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->start();
}

// One size for the controls whose fixed size must hold their caption, the desktop's own
// unless a caption would be clipped. The slots scroll, so they keep the desktop's font.
void Form1::fitFont()
{
    using captionfit::fill;
    const QString maximum = QString::fromStdU16String(std::u16string(velmora::DefaultMaximum));
    const auto tightest = [&](const QFont &candidate) {
        const QFontMetrics metrics(candidate);
        double most = std::max({fill(Command1, metrics), fill(Command2, metrics), fill(Label2, Label2->text(), metrics),
                                fill(Text2, maximum, metrics)});
        for (SlotIndex i = 0; i < SlotCount; ++i) {
            // A count box has to show four digits.
            most = std::max({most, fill(carLabels_[at(i)], carLabels_[at(i)]->text(), metrics),
                             fill(Label1[at(i)], QStringLiteral("9999"), metrics)});
        }
        return most;
    };
    captionFont_ = captionfit::fittingSize(font(), tightest).value_or(QFont());
    for (QWidget *control : std::initializer_list<QWidget *>{Command1, Command2, Label2, Text2})
        control->setFont(captionFont_);
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        carLabels_[at(i)]->setFont(captionFont_);
        showCount(i);
        wordsChanged(i);
    }
}

// A count that does not fit is shown smaller, or in short, never cut.
void Form1::showCount(SlotIndex index)
{
    QLabel *box = Label1[at(index)];
    const captionfit::CountText shown = captionfit::fitCount(box, captionFont_.resolve(font()), counts_[at(index)]);
    const QFont size = shown.size.value_or(captionFont_);
    // This runs at every keystroke, and a new font lays the label out again.
    if (box->font() != size.resolve(font()))
        box->setFont(size);
    box->setText(shown.text);
}

// The tooltip and the descriptions are worked out when they can be read: at once while a
// screen reader listens, since it reads descriptions as stored and is told of each change;
// otherwise only once the tooltip is asked for, as working out the SMS reads and analyses
// the whole text, which a long slot cannot afford at every keystroke.
void Form1::wordsChanged(SlotIndex index)
{
    described_[at(index)] = false;
    if (screenReader_)
        describeCount(index);
}

void Form1::accessibilityActiveChanged(bool active)
{
    screenReader_ = active;
    if (!active)
        return;
    for (SlotIndex i = 0; i < SlotCount; ++i)
        describeCount(i);
}

// The tooltip and the descriptions say the full count where the box shows less.
void Form1::describeCount(SlotIndex index)
{
    if (described_[at(index)])
        return;
    described_[at(index)] = true;
    QString description = describeSlot(velmora::slotReport(reports_[at(index)], bufferText(index)));
    if (Label1[at(index)]->text() != counts_[at(index)])
        description += QStringLiteral("\nCaratteri in tutto: ") + counts_[at(index)];
    QLabel *box = Label1[at(index)];
    if (box->toolTip() == description)
        return;
    box->setToolTip(description);
    box->setAccessibleDescription(description);
    Buffer[at(index)]->setAccessibleDescription(description);
}

void Form1::setFocusOrder()
{
    QWidget *previous = Text2;
    for (QPlainTextEdit *slot : Buffer) {
        setTabOrder(previous, slot);
        previous = slot;
    }
    setTabOrder(previous, Command1);
    setTabOrder(Command1, Command2);
    Text2->setFocus();
}

void Form1::connectEvents()
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        connect(Buffer[at(i)], &QPlainTextEdit::textChanged, this,
                [this, i] { handle([this, i] { handlers_.Buffer_Change(i); }); });
        connect(Buffer[at(i)], &QPlainTextEdit::customContextMenuRequested, this,
                [this, i](const QPoint &position) { showBufferMenu(i, position); });
    }
    connect(Text2, &QLineEdit::textChanged, this, [this] { handle([this] { handlers_.Text2_Change(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { handle([this] { handlers_.Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { handle([this] { handlers_.Command2_Click(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { handle([this] { handlers_.Timer1_Timer(); }); });
}

void Form1::changeEvent(QEvent *event)
{
    // The desktop's font changed: the slots follow it by themselves, the captions fit again.
    // Before the controls exist there is nothing to fit.
    if (event->type() == QEvent::FontChange && Command1)
        fitFont();
    QWidget::changeEvent(event);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        for (SlotIndex i = 0; i < SlotCount; ++i) {
            if (watched == Label1[at(i)])
                describeCount(i);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::showEvent(QShowEvent *event)
{
    // A window manager forgets the state whenever the window is withdrawn.
    if (!event->spontaneous())
        platform::keepOutOfTaskBar(*this);
    QWidget::showEvent(event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    velmora::Flag Cancel = velmora::False;
    // Qt does not say what asked for the close, and every cause is treated alike.
    Form_QueryUnload(Cancel, 0);
    if (Cancel == velmora::True) {
        event->ignore();
        return;
    }
    Timer1->stop();
    event->accept();
    platform::windowClosed();
}

void Form1::Form_QueryUnload(velmora::Flag &Cancel, [[maybe_unused]] int UnloadMode)
{
    QMessageBox question(QMessageBox::Question, windowTitle(), QStringLiteral("Vuoi veramente uscire?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.button(QMessageBox::Yes)->setText(QStringLiteral("&S\u00ec"));
    question.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    questionRunner_(question);
    // A box closed in any other way is no Yes.
    if (question.clickedButton() != question.button(QMessageBox::Yes))
        Cancel = velmora::True;
}

// The toolkit's own menu, whole, and the look-alike swap under it. It pops up and returns,
// as the toolkit's does, and is deleted once closed.
void Form1::showBufferMenu(SlotIndex index, const QPoint &position)
{
    QPlainTextEdit *slot = Buffer[at(index)];
    QMenu *menu = slot->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    // S is the one letter no standard entry takes, in Italian or in English.
    QAction *swap = menu->addAction(QStringLiteral("&Sostituisci i caratteri non GSM"));
    swap->setObjectName(QStringLiteral("Sostituisci"));
    swap->setEnabled(velmora::hasReplaceable(bufferText(index)));
    connect(swap, &QAction::triggered, this,
            [this, index] { handle([this, index] { handlers_.Sostituisci_Click(index); }); });
    // A scroll area gives the position in its viewport's coordinates.
    menu->popup(slot->viewport()->mapToGlobal(position));
}

velmora::SlotText Form1::bufferText(SlotIndex index) const
{
    // toPlainText() would also turn no-break spaces into blanks.
    const QString raw = Buffer[at(index)]->document()->toRawText();
    const auto *chars = reinterpret_cast<const char16_t *>(raw.utf16());
    const auto size = static_cast<std::size_t>(raw.size());
    velmora::SlotText text;
    text.reserve(size + static_cast<std::size_t>(Buffer[at(index)]->document()->blockCount()));
    // The runs between line breaks go across whole; this runs on every keystroke.
    std::size_t runStart = 0;
    for (std::size_t j = 0; j < size; ++j) {
        if (chars[j] == QChar::ParagraphSeparator || chars[j] == QChar::LineSeparator) {
            text.append(chars + runStart, j - runStart);
            text += u"\r\n";
            runStart = j + 1;
        }
    }
    text.append(chars + runStart, size - runStart);
    return text;
}

// Every block break and line separator is one character in the document and two, CR LF, in
// the slot; the document counts one more character than it holds, its last block's end.
std::size_t Form1::bufferLength(SlotIndex index) const
{
    const QTextDocument *document = Buffer[at(index)]->document();
    return static_cast<std::size_t>(document->characterCount() - 1 + document->blockCount() - 1) +
           marks_[at(index)]->lineSeparators();
}

void Form1::setBufferText(SlotIndex index, std::u16string_view text)
{
    // An assignment that changes nothing leaves the slot alone: no notification, and the
    // caret and undo history stay. Otherwise the slot gets local edits in one edit block,
    // so the change is one undo step and a long text is not laid out again whole; closing
    // the block emits textChanged once, which runs Buffer_Change.
    QTextDocument *document = Buffer[at(index)]->document();
    const QString current = document->toRawText();
    const std::vector<slotedits::Edit> edits =
        slotedits::editsFor({reinterpret_cast<const char16_t *>(current.utf16()), std::size_t(current.size())}, text);
    if (edits.empty())
        return;

    // Qt walks all the laid-out lines of a paragraph at every edit in it: thousands of edits
    // in one long paragraph took seconds. The edited range is laid out afresh anyway.
    QTextBlock block = document->findBlock(static_cast<int>(edits.front().from));
    for (int position = block.position(); block.isValid() && position <= static_cast<int>(edits.back().to);
         position += block.length(), block = block.next()) {
        if (block.lineCount() > 1)
            block.layout()->clearLayout();
    }

    QTextCursor cursor(document);
    // A later assignment of the same rewrite joins the step of the first one that edited,
    // never a step of the user's own.
    if (rewrites_[at(index)] == Rewrite::Edited)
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
    cursor.endEditBlock();
    if (rewrites_[at(index)] == Rewrite::Open)
        rewrites_[at(index)] = Rewrite::Edited;
}

void Form1::beginBufferRewrite(SlotIndex index)
{
    rewrites_[at(index)] = Rewrite::Open;
}

void Form1::endBufferRewrite(SlotIndex index)
{
    rewrites_[at(index)] = Rewrite::None;
}

std::u16string Form1::text2Text() const
{
    return Text2->text().toStdU16String();
}

void Form1::setLabel1Caption(SlotIndex index, const std::u16string &caption)
{
    counts_[at(index)] = QString::fromStdU16String(caption);
    showCount(index);
}

// An evaluation above the lowest band writes a count box's colour twice, green and then its
// band's; the box takes only the last, once the handler is done, since a new palette costs
// a keystroke's worth.
void Form1::setLabel1BackColor(SlotIndex index, velmora::IndicatorColour colour)
{
    colours_[at(index)] = colour;
}

void Form1::showColours()
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        const std::optional<velmora::IndicatorColour> colour = std::exchange(colours_[at(i)], std::nullopt);
        if (colour && Label1[at(i)]->palette().color(QPalette::Window) != toQColor(*colour))
            Label1[at(i)]->setPalette(labelPalette(toQColor(*colour)));
    }
}

velmora::IndicatorColour Form1::label1BackColor(SlotIndex index) const
{
    if (colours_[at(index)])
        return *colours_[at(index)];
    const QColor colour = Label1[at(index)]->palette().color(QPalette::Window);
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

void Form1::setLabel1Report(SlotIndex index, const velmora::CountReport &report)
{
    // A label has no text a screen reader could read, so the name carries the count.
    const QString name = QStringLiteral("Caratteri del messaggio %1: %2").arg(index + 1).arg(report.count);
    if (Label1[at(index)]->accessibleName() != name)
        Label1[at(index)]->setAccessibleName(name);
    reports_[at(index)] = report;
    wordsChanged(index);
}
