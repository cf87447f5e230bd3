#include "window/form1.h"

#include "window/accessibility/announcer.h"
#include "window/accessibility/attributedtext.h"
#include "window/accessibility/factory.h"
#include "window/accessibility/menukeys.h"
#include "window/accessibility/wholelineedit.h"
#include "window/accessibility/wordsondemand.h"
#include "window/controls/captionfit.h"
#include "window/controls/keys.h"
#include "window/controls/maximumfield.h"
#include "window/message/countbox.h"
#include "window/message/messagearea.h"
#include "window/message/messagemenu.h"
#include "window/message/smsdescription.h"
#include "window/platform/platform.h"
#include "window/session/sessionend.h"
#include "window/spelling/dictionaries.h"
#include "window/spelling/spellchecker.h"
#include "window/spelling/spellingentries.h"

#include "logic/split.h"
#include "logic/startup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

using velmora::SlotCount;
using velmora::SlotIndex;

namespace {

// The layout is set out in twips, 15 to a pixel at the usual 96 dots per inch.
constexpr int TwipsPerPixel = 15;

QRect fromTwips(int left, int top, int width, int height)
{
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

// The toolkit's code for a close that the end of the session asks for.
constexpr int SessionEnds = 2;

int slotTop(SlotIndex i)
{
    return 480 + 840 * i;
}

// The labels' backgrounds are fixed light colours, so their text must not follow a dark
// desktop palette into white on white.
void frameLabel(QLabel *label, const QRect &geometry, const QColor &background)
{
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

QLabel *addCaption(QWidget *form, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, form);
    label->setObjectName(name);
    frameLabel(label, geometry, platform::titleBarTextColour());
    captionfit::mustFit(label);
    return label;
}

} // namespace

Form1::Form1(QWidget *parent)
    : Form1(Dictionaries::systemFolders(), parent)
{
}

Form1::Form1(const QStringList &dictionaryFolders, QWidget *parent)
    : QWidget(parent)
    , questionRunner_([](QMessageBox &question) { question.exec(); })
    , announcer_(new accessibility::Announcer(this))
    , dictionaries_(std::make_unique<Dictionaries>(dictionaryFolders))
{
    accessibility::keyDialog(staticMetaObject.className());
    accessibility::keyAttributedText<MessageArea>();
    accessibility::keyWordsOnDemand<CountBox>();
    accessibility::readWhole(MaximumField::staticMetaObject.className());
    setUpWindow();
    createControls();
    fitFont();
    setFocusOrder();
    connectEvents();
    checkSpelling();
    handle([this] { handlers_.Form_Load(); });
}

Form1::~Form1()
{
    // The slots check their words against the checker and fill their menus from the entries,
    // which the window owns as members, and every count box reads its slot: both go first,
    // where the window's own teardown would take its children only after its members.
    for (Slot &s : slots_) {
        delete std::exchange(s.Label1, nullptr);
        delete std::exchange(s.Buffer, nullptr);
    }
}

void Form1::checkSpelling()
{
    spellChecker_ = new SpellChecker(this);
    spellingEntries_ = std::make_unique<SpellingEntries>(*spellChecker_, *dictionaries_);
    for (const Slot &s : slots_)
        s.Buffer->checkSpelling(*spellChecker_, *spellingEntries_);
}

// Opening the Italian dictionary takes tens of milliseconds, which start-up would wait for.
void Form1::openDictionary()
{
    spellChecker_->open(*dictionaries_, Dictionaries::preferred(dictionaries_->languages(), QLocale::system().name()));
}

void Form1::setQuestionRunner(QuestionRunner runner)
{
    questionRunner_ = std::move(runner);
}

void Form1::followSession(const desktopsession::Start &session)
{
    sessionEnd_->follow(session);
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
    Command1 = new QPushButton(QStringLiteral("Refresh"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(fromTwips(120, 120, 975, 285));

    Command2 = new QPushButton(QStringLiteral("No spazi doppi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(fromTwips(1200, 120, 1335, 285));

    Label2 = addCaption(this, QStringLiteral("Label2"), QStringLiteral("N. max caratteri da accettare: "),
                        fromTwips(2640, 120, 2175, 285));

    const QString defaultMaximum = QString::fromStdU16String(std::u16string(velmora::DefaultMaximum));
    Text2 = new MaximumField(this);
    Text2->setText(defaultMaximum);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(fromTwips(4920, 120, 735, 285));
    Text2->setMaxLength(std::numeric_limits<int>::max());
    Text2->setAccessibleName(QStringLiteral("Numero massimo di caratteri"));

    captionfit::mustFit(Command1);
    captionfit::mustFit(Command2);
    // Fitted against the default, so that a long maximum typed in cannot shrink every caption.
    captionfit::mustFit(Text2, defaultMaximum);
    for (QWidget *control : std::initializer_list<QWidget *>{Command1, Command2})
        keys::takeDesktopKeys(control);

    for (SlotIndex i = 0; i < SlotCount; ++i) {
        Slot &s = slots_[static_cast<std::size_t>(i)];
        s.caption = addCaption(this, QStringLiteral("Label%1").arg(3 + i), QStringLiteral("Car."),
                               fromTwips(0, slotTop(i), 495, 255));

        // The marks go on while the slot is still empty, before its start-up text.
        s.Buffer = new MessageArea(i + 1, this);
        s.Label1 = new CountBox(i + 1, *s.Buffer, this);
        connect(s.Label1, &CountBox::slotDescribed, s.Buffer, &MessageArea::describeAs);
        frameLabel(s.Label1, fromTwips(0, slotTop(i) + 360, 495, 285),
                   QColor(velmora::Green.red, velmora::Green.green, velmora::Green.blue));
        // The children keep the order in which a screen reader walks them: caption, count, slot.
        s.Label1->stackUnder(s.Buffer);
        s.Buffer->setPlainText(QString::fromStdU16String(velmora::StartupTexts[static_cast<std::size_t>(i)]));
        s.Buffer->setGeometry(fromTwips(600, slotTop(i), 5055, 735));
        keys::takeDesktopKeys(s.Buffer);
        accessibility::takeMenuKeys(s.Buffer);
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
    const QList<QWidget *> controls = captionfit::mustFitControls(this);
    const QFont size = captionfit::fittingSize(font(), [&](const QFont &candidate) {
                           return captionfit::tightestFill(controls, QFontMetrics(candidate));
                       }).value_or(QFont());
    for (QWidget *control : controls) {
        // A count box sizes its count itself, from the shared size down.
        if (auto *box = qobject_cast<CountBox *>(control))
            box->setCaptionFont(size);
        else
            control->setFont(size);
    }
    for (const Slot &s : slots_)
        s.Label1->settle();
}

void Form1::setFocusOrder()
{
    QWidget *previous = Text2;
    for (const Slot &s : slots_) {
        setTabOrder(previous, s.Buffer);
        previous = s.Buffer;
    }
    setTabOrder(previous, Command1);
    setTabOrder(Command1, Command2);
    Text2->setFocus();
}

void Form1::connectEvents()
{
    for (SlotIndex i = 0; i < SlotCount; ++i) {
        MessageArea *area = slot(i).Buffer;
        connect(area, &QPlainTextEdit::textChanged, this,
                [this, i] { handle([this, i] { handlers_.Buffer_Change(i); }); });
        connect(&area->menu(), &MessageMenu::swapRequested, this,
                [this, i] { runCommand([this, i] { handlers_.Sostituisci_Click(i); }); });
        area->menu().setSplitOutlook([this, i] { return velmora::splitOutlook(*this, i); });
        connect(&area->menu(), &MessageMenu::splitRequested, this,
                [this, i] { runCommand([this, i] { handlers_.Dividi_Click(i); }); });
    }
    connect(Text2, &QLineEdit::textChanged, this, [this] { handle([this] { handlers_.Text2_Change(); }); });
    connect(Command1, &QPushButton::clicked, this,
            [this] { runCommand([this] { handlers_.Command1_Click(); }, SayChanged::Yes); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { runCommand([this] { handlers_.Command2_Click(); }, SayChanged::Yes); });
    connect(Timer1, &QTimer::timeout, this, [this] { handle([this] { handlers_.Timer1_Timer(); }); });
    sessionEnd_ = new SessionEnd(
        this,
        [this] {
            velmora::Flag Cancel = velmora::False;
            Form_QueryUnload(Cancel, SessionEnds);
            return Cancel != velmora::True;
        },
        [this] {
            SlotIndex open = 0;
            for (SlotIndex i = 0; i < SlotCount; ++i)
                open += velmora::holdsMessage(i, bufferText(i)) ? 1 : 0;
            return open;
        });
    connect(this, &Form1::firstShown, this, &Form1::openDictionary);
    connect(this, &Form1::firstShown, sessionEnd_, &SessionEnd::windowStands);
    // The slot's own signal, not the application's focus change, which also comes while the
    // window's children are being taken down.
    for (const Slot &s : slots_)
        connect(s.Buffer, &MessageArea::focused, this, [this, area = s.Buffer] { editing_ = area; });
}

template <typename Handler>
void Form1::handle(Handler handler)
{
    handler();
    settle();
}

template <typename Command>
void Form1::runCommand(Command command, SayChanged say)
{
    for (const Slot &s : slots_)
        s.Buffer->beginEditGroup();
    command();
    if (say == SayChanged::Yes) {
        const auto changed =
            std::count_if(slots_.begin(), slots_.end(), [](const Slot &s) { return s.Buffer->groupEdited(); });
        announcer_->sayFirst(describeChangedSlots(static_cast<int>(changed)));
    }
    settle();
    for (const Slot &s : slots_)
        s.Buffer->endEditGroup();
}

void Form1::settle()
{
    for (const Slot &s : slots_) {
        if (s.Label1->settle() && s.Buffer == editing_)
            announcer_->say(s.Label1->bandLine());
    }
}

void Form1::changeEvent(QEvent *event)
{
    // The desktop's font changed: the slots follow it by themselves, the captions fit again.
    // Before the controls exist there is nothing to fit.
    if (event->type() == QEvent::FontChange && Command1)
        fitFont();
    QWidget::changeEvent(event);
}

void Form1::showEvent(QShowEvent *event)
{
    // A window manager forgets the state whenever the window is withdrawn.
    if (!event->spontaneous())
        platform::keepOutOfTaskBar(*this);
    QWidget::showEvent(event);
}

void Form1::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!std::exchange(shown_, true))
        QTimer::singleShot(0, this, &Form1::firstShown);
}

void Form1::closeEvent(QCloseEvent *event)
{
    velmora::Flag Cancel = velmora::False;
    // Qt does not say what asked for the close, and every cause is treated alike, but for the
    // end of a session, which has asked already.
    if (!sessionEnd_->takeAgreedClose())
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

velmora::SlotText Form1::bufferText(SlotIndex index) const
{
    return slot(index).Buffer->slotText();
}

std::size_t Form1::bufferLength(SlotIndex index) const
{
    return slot(index).Buffer->slotLength();
}

// An assignment that changes nothing leaves the slot alone: no notification, and the caret
// and undo history stay.
void Form1::setBufferText(SlotIndex index, std::u16string_view text)
{
    slot(index).Buffer->assign(text);
}

std::u16string Form1::text2Text() const
{
    return Text2->text().toStdU16String();
}

void Form1::setLabel1Caption(SlotIndex index, const std::u16string &caption)
{
    slot(index).Label1->setCount(QString::fromStdU16String(caption));
}

void Form1::setLabel1BackColor(SlotIndex index, velmora::IndicatorColour colour)
{
    slot(index).Label1->setColour(colour);
}

velmora::IndicatorColour Form1::label1BackColor(SlotIndex index) const
{
    return slot(index).Label1->colour();
}

void Form1::setLabel1Limit(SlotIndex index, std::int16_t limit)
{
    slot(index).Label1->setLimit(limit);
}
