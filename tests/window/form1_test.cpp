#include "window/form1.h"
#include "window_test_support.h"
#include "window/translation.h"

#include "logic/startup.h"
#include "logic/types.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
#include <functional>
#include <utility>
#include <vector>

using velmora::IndicatorColour;
using velmora::test::at;

namespace {

QRect twips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

QString startupText(int i)
{
    return QString::fromStdU16String(velmora::StartupTexts[at(i)]);
}

const QList<int> StartupCounts{150, 142, 150, 166};

QTestEventList then(QTestEventList events, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    int times = 1)
{
    for (int i = 0; i < times; ++i)
        events.addKeyClick(key, modifiers);
    return events;
}

QTestEventList atEnd()
{
    QTestEventList events;
    events.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    return events;
}

QTestEventList replacing(const QString &text)
{
    QTestEventList events;
    events.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        events.addKeyClick(Qt::Key_Delete);
    else
        events.addKeyClicks(text);
    return events;
}

struct FontGuard {
    QFont saved = QApplication::font();
    ~FontGuard() { QApplication::setFont(saved); }
};

// Says how a control's caption is clipped, or nothing where it fits.
QString clipped(QWidget *widget)
{
    const QFontMetrics metrics = widget->fontMetrics();
    QString text;
    QRect room;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        text = label->text();
        room = label->contentsRect();
        // A framed label at the default indent keeps half an x free on its aligned side.
        if (label->indent() < 0)
            room.setLeft(room.left() + metrics.horizontalAdvance(u'x') / 2);
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        text = button->text();
        QStyleOptionButton option;
        option.initFrom(button);
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        text = edit->text();
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // QLineEdit's own margins around its text: 2 pixels left and right, 1 above and below.
        room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).adjusted(2, 1, -2, -1);
    }
    if (text.isEmpty())
        return widget->objectName() + QStringLiteral(" has no caption");
    const QSize needed = metrics.size(Qt::TextSingleLine, text);
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return {};
    return QStringLiteral("%1: \"%2\" needs %3 x %4 in %5 x %6 at %7 pt")
        .arg(widget->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height())
        .arg(widget->font().pointSizeF());
}

enum class Answer { Yes, No, Enter, Escape };

} // namespace

Q_DECLARE_METATYPE(Answer)

class Form1Test : public QObject, protected Form1Fixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void startUp();
    void typing_data();
    void typing();
    void lineSeparatorsCounted();
    void maximumField_data();
    void maximumField();
    void paste_data();
    void paste();
    void smsToolTip();
    void wordsWithoutAScreenReader();
    void countInWords_data();
    void countInWords();
    void maximumRewordsEveryCount();
    void longCounts_data();
    void longCounts();
    void noLengthLimits();
    void buttons_data();
    void buttons();
    void untouchedSlotKeepsItsEditing();
    void commandIsOneUndoStep_data();
    void commandIsOneUndoStep();
    void typedThenCleaned_data();
    void typedThenCleaned();
    void blinking();
    void tabCycle_data();
    void tabCycle();
    void keysCloseNothing_data();
    void keysCloseNothing();
    void enterClicksOnlyAFocusedButton_data();
    void enterClicksOnlyAFocusedButton();
    void altKeys_data();
    void altKeys();
    void question_data();
    void question();
    void closePaths_data();
    void closePaths();
    void exitCode_data();
    void exitCode();
    void captionsFit_data();
    void captionsFit();
    void darkPalette_data();
    void darkPalette();
    // Last, since the translation stays installed for the rest of the run.
    void italian();

private:
    void makeForm();
    void answerWith(Answer answer);

    QWidget *focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget() : form_->focusWidget();
    }

    int questions_ = 0;
    bool unexpectedQuestion_ = false;
};

void Form1Test::makeForm()
{
    form_ = std::make_unique<Form1>();
    // A test that does not expect the question gets a No, and fails.
    form_->setQuestionRunner([this](QMessageBox &box) {
        ++questions_;
        unexpectedQuestion_ = true;
        box.button(QMessageBox::No)->click();
    });
}

void Form1Test::init()
{
    questions_ = 0;
    unexpectedQuestion_ = false;
    makeForm();
    // Most tests here read the words as stored, as a screen reader does.
    screenReaderStarts();
}

void Form1Test::cleanup()
{
    form_.reset();
    QVERIFY2(!unexpectedQuestion_, "the close question came up unasked for");
}

void Form1Test::answerWith(Answer answer)
{
    form_->setQuestionRunner([this, answer](QMessageBox &box) {
        ++questions_;
        QCOMPARE(box.text(), QStringLiteral("Vuoi veramente uscire?"));
        QCOMPARE(box.windowTitle(), form_->windowTitle());
        QCOMPARE(box.icon(), QMessageBox::Question);
        QCOMPARE(box.buttons().size(), 2);
        QAbstractButton *yes = box.button(QMessageBox::Yes);
        QAbstractButton *no = box.button(QMessageBox::No);
        QVERIFY(yes && no);
        QCOMPARE(yes->text().remove(u'&'), QStringLiteral("S\u00ec"));
        QCOMPARE(no->text().remove(u'&'), QStringLiteral("No"));
        QCOMPARE(static_cast<QAbstractButton *>(box.defaultButton()), no);
        QCOMPARE(box.escapeButton(), no);

        if (answer == Answer::Yes || answer == Answer::No) {
            (answer == Answer::Yes ? yes : no)->click();
            return;
        }
        // The real modal box, answered from the keyboard by whatever has its focus.
        const Qt::Key key = answer == Answer::Enter ? Qt::Key_Return : Qt::Key_Escape;
        bool stuck = false;
        QTimer::singleShot(0, &box, [&box, key] {
            QWidget *target = box.focusWidget() ? box.focusWidget() : &box;
            QTest::keyClick(target, key);
        });
        QTimer::singleShot(5000, &box, [&box, &stuck] {
            stuck = true;
            box.done(0);
        });
        box.exec();
        QVERIFY2(!stuck, "the question box did not take the key");
    });
}

void Form1Test::window()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("Velmora SMS -  " VELMORA_WEB_ADDRESS));
    QVERIFY(!qobject_cast<QDialog *>(form_.get()));
    QVERIFY(form_->isWindow());
    QVERIFY(showForm());
    QCOMPARE(form_->size(), QSize(383, 255));
    QCOMPARE(form_->minimumSize(), QSize(383, 255));
    QCOMPARE(form_->maximumSize(), QSize(383, 255));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

void Form1Test::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("contents");

    QTest::newRow("Command1") << "Command1" << twips(120, 120, 975, 285) << "Refresh";
    QTest::newRow("Command2") << "Command2" << twips(1200, 120, 1335, 285) << "No spazi doppi";
    QTest::newRow("Label2") << "Label2" << twips(2640, 120, 2175, 285) << "N. max caratteri da accettare: ";
    QTest::newRow("Text2") << "Text2" << twips(4920, 120, 735, 285) << "160";
    for (int i = 0; i < 4; ++i) {
        const int top = 480 + 840 * i;
        QTest::addRow("Label%d", 3 + i) << QStringLiteral("Label%1").arg(3 + i) << twips(0, top, 495, 255)
                                        << "Car.";
        QTest::addRow("Label1(%d), filled by Form_Load", i)
            << QStringLiteral("Label1(%1)").arg(i) << twips(0, top + 360, 495, 285)
            << QString::number(StartupCounts[i]);
        QTest::addRow("Buffer(%d)", i) << QStringLiteral("Buffer(%1)").arg(i) << twips(600, top, 5055, 735)
                                       << startupText(i);
    }
}

void Form1Test::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, contents);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), form_.get());
    QCOMPARE(widget->geometry(), geometry);

    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), contents);
        QCOMPARE(label->frameWidth(), 1);
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignLeft));
        if (!name.startsWith(u"Label1"))
            QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QCOMPARE(button->text(), contents);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QCOMPARE(edit->text(), contents);
    } else if (auto *area = qobject_cast<QPlainTextEdit *>(widget)) {
        QCOMPARE(held(area), contents);
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // Every start-up text has a paragraph longer than one line of the slot.
        int lines = 0;
        for (QTextBlock block = area->document()->firstBlock(); block.isValid(); block = block.next())
            lines += block.layout()->lineCount();
        QVERIFY(lines > area->document()->blockCount());
    } else {
        QFAIL("unexpected kind of control");
    }
}

void Form1Test::startUp()
{
    // Form_Load has run inside the constructor, before anything is shown.
    QVERIFY(!form_->isVisible());
    const std::array<IndicatorColour, 4> colours{velmora::Yellow, velmora::Yellow, velmora::Yellow, velmora::Red};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i]));
        QCOMPARE(colourOf(i), qcolor(colours[at(i)]));
    }
    const std::array<velmora::Flag, 4> over{velmora::False, velmora::False, velmora::False, velmora::True};
    QCOMPARE(form_->module1().OverLimit, over);
    QVERIFY(timer()->isActive());
    QCOMPARE(timer()->interval(), 100);

    QVERIFY(showForm());
    QCOMPARE(QApplication::focusWidget(), maximum());
}

void Form1Test::typing_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<int>("count");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("over");

    QTest::newRow("a letter at the end of slot 0") << 0 << then(atEnd(), Qt::Key_X) << 151
                                                   << qcolor(velmora::Red) << false;
    QTest::newRow("Enter adds 2") << 1 << then(atEnd(), Qt::Key_Return) << 144 << qcolor(velmora::Yellow) << false;
    QTest::newRow("Shift+Enter adds 2") << 1 << then(atEnd(), Qt::Key_Return, Qt::ShiftModifier) << 144
                                        << qcolor(velmora::Yellow) << false;
    QTest::newRow("typing slot 1 past the maximum") << 1 << then(atEnd(), Qt::Key_X, Qt::NoModifier, 19) << 161
                                                    << qcolor(velmora::Red) << true;
    QTest::newRow("Backspace over the final line break takes 2, down to the maximum")
        << 3 << then(atEnd(), Qt::Key_Backspace, Qt::NoModifier, 5) << 160 << qcolor(velmora::Red) << false;
    QTest::newRow("deleting slot 3 to 150") << 3 << then(atEnd(), Qt::Key_Backspace, Qt::NoModifier, 15) << 150
                                            << qcolor(velmora::Yellow) << false;
    QTest::newRow("emptying slot 2") << 2 << replacing(QString()) << 0 << qcolor(velmora::Green) << false;

    QTestEventList nbsp = atEnd();
    nbsp.addKeyClicks(QStringLiteral("\u00a0"));
    QTest::newRow("a typed no-break space counts 1") << 1 << nbsp << 143 << qcolor(velmora::Yellow) << false;
}

void Form1Test::typing()
{
    QFETCH(int, index);
    QFETCH(QTestEventList, keys);
    QFETCH(int, count);
    QFETCH(QColor, colour);
    QFETCH(bool, over);

    QVERIFY(showForm());
    slot(index)->setFocus();
    keys.simulate(slot(index));

    for (int i = 0; i < 4; ++i) {
        if (i == index) {
            QCOMPARE(countBox(i)->text(), QString::number(count));
            QCOMPARE(colourOf(i), colour);
            QCOMPARE(overLimit(i), over ? velmora::True : velmora::False);
        } else {
            QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i]));
        }
    }
}

// The count comes from the document's own sizes and a running count of its line separators
// (Shift+Enter), which every kind of edit has to keep exact: the separators typed, split off
// into a new block, merged with one, cut with a selection, pasted, undone and redone.
void Form1Test::lineSeparatorsCounted()
{
    QVERIFY(showForm());
    QPlainTextEdit *edit = slot(1);
    edit->setFocus();
    const auto keys = [edit](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
        for (int n = 0; n < times; ++n)
            QTest::keyClick(edit, key, modifiers);
    };
    const auto caretAt = [edit](int position) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    };
    const std::pair<const char *, std::function<void()>> steps[]{
        {"three typed", [&] { caretAt(5); keys(Qt::Key_Return, Qt::ShiftModifier, 3); }},
        {"a block split between them", [&] { caretAt(6); keys(Qt::Key_Return); }},
        {"merged again", [&] { keys(Qt::Key_Backspace); }},
        {"two deleted", [&] { caretAt(4); keys(Qt::Key_Delete, Qt::NoModifier, 2); }},
        {"cut across a block break",
         [&] {
             caretAt(3);
             keys(Qt::Key_Down, Qt::ShiftModifier);
             keys(Qt::Key_End, Qt::ShiftModifier);
             keys(Qt::Key_X, Qt::ControlModifier);
         }},
        {"undone", [&] { keys(Qt::Key_Z, Qt::ControlModifier, 4); }},
        {"redone", [&] { keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2); }},
        {"pasted", [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("a\u2028b\u2028\u2028c\nd\u2028"));
             keys(Qt::Key_V, Qt::ControlModifier);
         }},
        {"pasted over everything",
         [&] {
             keys(Qt::Key_A, Qt::ControlModifier);
             keys(Qt::Key_V, Qt::ControlModifier);
         }},
        {"assigned", [&] { edit->setPlainText(QStringLiteral("\u2028x\n\u2028")); }},
        {"cleared", [&] { edit->clear(); }},
    };
    for (const auto &[step, run] : steps) {
        run();
        const QString holds = QString::number(held(edit).size());
        QVERIFY2(countOf(1) == holds, qPrintable(QStringLiteral("%1: counted %2, holds %3")
                                                     .arg(QString::fromLatin1(step), countOf(1), holds)));
    }
    QCOMPARE(countOf(1), QStringLiteral("0"));
}

void Form1Test::maximumField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<QColor>>("colours");
    QTest::addColumn<QList<bool>>("over");

    const QColor green = qcolor(velmora::Green);
    const QColor yellow = qcolor(velmora::Yellow);
    const QColor red = qcolor(velmora::Red);
    const QList<bool> none{false, false, false, false};
    const QList<bool> all{true, true, true, true};

    QTest::newRow("20") << "20" << QList<QColor>{red, red, red, red} << all;
    QTest::newRow("200") << "200" << QList<QColor>{green, green, green, green} << none;
    QTest::newRow("170 takes slot 3 under the maximum")
        << "170" << QList<QColor>{yellow, yellow, yellow, red} << none;
    QTest::newRow("emptied") << "" << QList<QColor>{red, red, red, red} << all;
    QTest::newRow("letters") << "abc" << QList<QColor>{red, red, red, red} << all;
    QTest::newRow("a number and a word") << "170 car" << QList<QColor>{yellow, yellow, yellow, red} << none;
}

void Form1Test::maximumField()
{
    QFETCH(QString, typed);
    QFETCH(QList<QColor>, colours);
    QFETCH(QList<bool>, over);

    QVERIFY(showForm());
    replacing(typed).simulate(maximum());
    QCOMPARE(maximum()->text(), typed);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i]));
        QCOMPARE(colourOf(i), colours[i]);
        QCOMPARE(overLimit(i), over[i] ? velmora::True : velmora::False);
    }
}

void Form1Test::paste_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF") << "Ciao\r\na tutti" << "Ciao\r\na tutti";
    QTest::newRow("LF alone") << "Ciao\na tutti" << "Ciao\r\na tutti";
    QTest::newRow("CR alone") << "Ciao\ra tutti" << "Ciao\r\na tutti";
    QTest::newRow("past the maximum") << QString(200, u'x') << QString(200, u'x');
    QTest::newRow("an emoji counts 2") << QStringLiteral("\U0001F600") << QStringLiteral("\U0001F600");
}

void Form1Test::paste()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);

    QVERIFY(showForm());
    QGuiApplication::clipboard()->setText(clipboard);
    slot(2)->setFocus();
    QTest::keyClick(slot(2), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(slot(2), Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(held(slot(2)), expected);
    QCOMPARE(countBox(2)->text(), QString::number(expected.size()));
    QCOMPARE(overLimit(2), expected.size() > 160 ? velmora::True : velmora::False);
}

// What a screen reader says of each control, and the SMS count following the typing.
void Form1Test::smsToolTip()
{
    QCOMPARE(heard(maximum(), QAccessible::Name), QStringLiteral("Numero massimo di caratteri"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(heard(slot(i), QAccessible::Name), QStringLiteral("Messaggio %1").arg(i + 1));
        QCOMPARE(heard(countBox(i), QAccessible::Name),
                 QStringLiteral("Caratteri del messaggio %1: %2").arg(i + 1).arg(StartupCounts[i]));
    }
    QCOMPARE(countBox(0)->toolTip(), QStringLiteral("Vicino al massimo di 160: ancora 10 caratteri.\n"
                                                    "1 SMS (GSM 7 bit), ancora 10 caratteri"));

    QVERIFY(showForm());
    slot(0)->setFocus();
    QTestEventList keys = atEnd();
    keys.addKeyClicks(QStringLiteral("\u00c8"));
    keys.simulate(slot(0));

    const QString unicode = QStringLiteral("Quasi al massimo di 160: ancora 9 caratteri.\n"
                                           "3 SMS (Unicode), ancora 50 caratteri\nCaratteri non GSM: \u00c8 U+00C8\n"
                                           "Con \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)");
    QCOMPARE(countBox(0)->toolTip(), unicode);
    QCOMPARE(heard(countBox(0), QAccessible::Description), unicode);
}

// With no screen reader the words are worked out when asked for: the tooltip when it is
// about to show, every description once a screen reader starts. The name is exact at once.
void Form1Test::wordsWithoutAScreenReader()
{
    makeForm();
    QVERIFY(showForm());
    slot(0)->setFocus();
    QTestEventList keys = atEnd();
    keys.addKeyClicks(QStringLiteral("\u00c8"));
    keys.simulate(slot(0));
    slot(1)->setFocus();
    QTestEventList more = atEnd();
    more.addKeyClicks(QStringLiteral("x"));
    more.simulate(slot(1));
    QCOMPARE(heard(countBox(0), QAccessible::Name), QStringLiteral("Caratteri del messaggio 1: 151"));

    const QString unicode = QStringLiteral("Quasi al massimo di 160: ancora 9 caratteri.\n"
                                           "3 SMS (Unicode), ancora 50 caratteri\nCaratteri non GSM: \u00c8 U+00C8\n"
                                           "Con \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)");
    const QPoint inside(2, 2);
    QHelpEvent tip(QEvent::ToolTip, inside, countBox(0)->mapToGlobal(inside));
    QCoreApplication::sendEvent(countBox(0), &tip);
    QCOMPARE(countBox(0)->toolTip(), unicode);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), unicode);
    QToolTip::hideText();

    screenReaderStarts();
    QCOMPARE(heard(countBox(0), QAccessible::Description), unicode);
    const QString typed = QStringLiteral("Vicino al massimo di 160: ancora 17 caratteri.\n"
                                         "1 SMS (GSM 7 bit), ancora 17 caratteri");
    QCOMPARE(heard(countBox(1), QAccessible::Description), typed);
    QCOMPARE(heard(slot(1), QAccessible::Description), typed);
    QCOMPARE(heard(slot(3), QAccessible::Description).section(u'\n', 0, 0),
             QStringLiteral("Oltre il massimo di 160: 6 caratteri di troppo."));
}

void Form1Test::countInWords_data()
{
    QTest::addColumn<QString>("maximumText");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("description");

    const auto gsm = [](const char *band, int room) {
        return QString::fromUtf8(band) + QStringLiteral("\n1 SMS (GSM 7 bit), ancora %1 %2")
                                             .arg(room)
                                             .arg(room == 1 ? QStringLiteral("carattere") : QStringLiteral("caratteri"));
    };
    QTest::newRow("130: green") << "160" << 130 << gsm("Entro il massimo di 160: ancora 30 caratteri.", 30);
    QTest::newRow("131: yellow") << "160" << 131 << gsm("Vicino al massimo di 160: ancora 29 caratteri.", 29);
    QTest::newRow("150: still yellow") << "160" << 150 << gsm("Vicino al massimo di 160: ancora 10 caratteri.", 10);
    QTest::newRow("151: steady red") << "160" << 151 << gsm("Quasi al massimo di 160: ancora 9 caratteri.", 9);
    QTest::newRow("159: one left, in the singular")
        << "160" << 159 << gsm("Quasi al massimo di 160: ancora 1 carattere.", 1);
    QTest::newRow("160: at the maximum") << "160" << 160 << gsm("Quasi al massimo di 160: ancora 0 caratteri.", 0);
    QTest::newRow("161: one over, in the singular")
        << "160" << 161
        << "Oltre il massimo di 160: 1 carattere di troppo.\n2 SMS (GSM 7 bit), ancora 145 caratteri";
    QTest::newRow("166: six over") << "160" << 166
                                   << "Oltre il massimo di 160: 6 caratteri di troppo.\n2 SMS (GSM 7 bit), ancora 140 caratteri";
    QTest::newRow("maximum -5, an empty slot over it")
        << "-5" << 0 << "Oltre il massimo di -5: 5 caratteri di troppo.\nMessaggio vuoto";
}

// What a screen reader hears of a count box and of its slot, through the accessibility
// interfaces, as the count crosses each band's edge.
void Form1Test::countInWords()
{
    QFETCH(QString, maximumText);
    QFETCH(int, count);
    QFETCH(QString, description);

    replacing(maximumText).simulate(maximum());
    slot(1)->setPlainText(QString(count, u'a'));

    QCOMPARE(heard(countBox(1), QAccessible::Name), QStringLiteral("Caratteri del messaggio 2: %1").arg(count));
    QCOMPARE(heard(countBox(1), QAccessible::Description), description);
    QCOMPARE(countBox(1)->toolTip(), description);
    QCOMPARE(heard(slot(1), QAccessible::Description), description);
    QCOMPARE(heard(slot(1), QAccessible::Name), QStringLiteral("Messaggio 2"));
    QCOMPARE(heard(maximum(), QAccessible::Name), QStringLiteral("Numero massimo di caratteri"));
}

void Form1Test::maximumRewordsEveryCount()
{
    replacing(QStringLiteral("170")).simulate(maximum());

    const QStringList bands{"Vicino al massimo di 170: ancora 20 caratteri.",
                            "Vicino al massimo di 170: ancora 28 caratteri.",
                            "Vicino al massimo di 170: ancora 20 caratteri.",
                            "Quasi al massimo di 170: ancora 4 caratteri."};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(heard(countBox(i), QAccessible::Description).section(u'\n', 0, 0), bands[i]);
        QCOMPARE(heard(slot(i), QAccessible::Description), heard(countBox(i), QAccessible::Description));
        QCOMPARE(heard(countBox(i), QAccessible::Name),
                 QStringLiteral("Caratteri del messaggio %1: %2").arg(i + 1).arg(StartupCounts[i]));
    }
}

void Form1Test::longCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("shortened");

    QTest::newRow("four digits, as they are") << 9999 << false;
    QTest::newRow("five digits, whole") << 40000 << false;
    QTest::newRow("six digits") << 123456 << true;
    QTest::newRow("six nines") << 999999 << true;
    QTest::newRow("seven digits") << 1000000 << true;
    QTest::newRow("seven digits, not a round million") << 1234567 << true;
}

// A count is drawn whole, or in a short form that cannot pass for the number; the name and
// the tooltip say it in full.
void Form1Test::longCounts()
{
    QFETCH(int, count);
    QFETCH(bool, shortened);

    QVERIFY(showForm());
    // In words: a line with nowhere to break takes the toolkit minutes to lay out.
    slot(2)->setPlainText(QStringLiteral("parola ").repeated(count / 7 + 1).left(count));

    const QString digits = QString::number(count);
    const QString shown = countBox(2)->text();
    QVERIFY2(clipped(countBox(2)).isEmpty(), qPrintable(clipped(countBox(2))));
    QCOMPARE(countOf(2), digits);
    if (shortened) {
        QVERIFY2(shown.endsWith(u'+') && shown.size() < digits.size(), qPrintable(shown));
        const QString lead = shown.left(shown.size() - 2);
        QVERIFY2(digits.startsWith(lead), qPrintable(shown));
        QVERIFY(countBox(2)->toolTip().endsWith(QStringLiteral("\nCaratteri in tutto: ") + digits));
        QCOMPARE(heard(slot(2), QAccessible::Description), countBox(2)->toolTip());
    } else {
        QCOMPARE(shown, digits);
        QVERIFY(!countBox(2)->toolTip().contains(QStringLiteral("in tutto")));
    }

    // Back to a short text, back to the captions' own size.
    slot(2)->setPlainText(QStringLiteral("abc"));
    QCOMPARE(countBox(2)->text(), QStringLiteral("3"));
    QCOMPARE(countBox(2)->font(), control<QWidget>(QStringLiteral("Command1"))->font());
    QVERIFY(!countBox(2)->toolTip().contains(QStringLiteral("in tutto")));
}

void Form1Test::noLengthLimits()
{
    QVERIFY(showForm());
    const QString digits(40000, u'1');
    QGuiApplication::clipboard()->setText(digits);
    maximum()->setFocus();
    QTest::keyClick(maximum(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(maximum(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(maximum()->text(), digits);

    QGuiApplication::clipboard()->setText(QString(40000, u'x'));
    slot(0)->setFocus();
    QTest::keyClick(slot(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(slot(0), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(countBox(0)->text(), QStringLiteral("40000"));
    // Past any maximum the field can hold, and so blinking.
    QCOMPARE(overLimit(0), velmora::True);
    QCOMPARE(colourOf(1), qcolor(velmora::Green));
}

void Form1Test::buttons_data()
{
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<bool>("bySpace");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("slot2");

    const QString refreshed = "Il pulsante Refresh serve per eliminare tutti i caratteri \"a capo\"     mentre "
                              "\"No spazi doppi\" trasforma eventuali coppie di spazi in singoli spazi.  ";

    QTest::newRow("Refresh") << QStringList{"Command1"} << false << StartupCounts << refreshed;
    QTest::newRow("Refresh by the space bar") << QStringList{"Command1"} << true << StartupCounts << refreshed;
    QTest::newRow("Refresh, then No spazi doppi")
        << QStringList{"Command1", "Command2"} << false << QList<int>{148, 140, 144, 164}
        << "Il pulsante Refresh serve per eliminare tutti i caratteri \"a capo\" mentre "
           "\"No spazi doppi\" trasforma eventuali coppie di spazi in singoli spazi.";
    QTest::newRow("No spazi doppi alone") << QStringList{"Command2"} << false << StartupCounts << startupText(2);
}

void Form1Test::buttons()
{
    QFETCH(QStringList, clicked);
    QFETCH(bool, bySpace);
    QFETCH(QList<int>, counts);
    QFETCH(QString, slot2);

    QVERIFY(showForm());
    for (const QString &name : clicked) {
        auto *button = control<QPushButton>(name);
        if (bySpace) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    QCOMPARE(held(slot(2)), slot2);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(countBox(i)->text(), QString::number(counts[i]));
        QCOMPARE(countBox(i)->text(), QString::number(held(slot(i)).size()));
    }
    QCOMPARE(overLimit(3), velmora::True);
}

// A command that has nothing to change in a slot does not reload it: the caret, the undo
// history and the count box stay as they were.
void Form1Test::untouchedSlotKeepsItsEditing()
{
    QVERIFY(showForm());
    slot(0)->setFocus();
    replacing(QStringLiteral("Ciao a tutti")).simulate(slot(0));
    QTextCursor caret = slot(0)->textCursor();
    caret.setPosition(4);
    slot(0)->setTextCursor(caret);

    QSignalSpy changes(slot(0), &QPlainTextEdit::textChanged);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);

    QCOMPARE(changes.count(), 0);
    QCOMPARE(held(slot(0)), QStringLiteral("Ciao a tutti"));
    QCOMPARE(slot(0)->textCursor().position(), 4);
    QVERIFY(slot(0)->document()->isUndoAvailable());
    QCOMPARE(countBox(0)->text(), QStringLiteral("12"));
}

void Form1Test::commandIsOneUndoStep_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("cleaned");
    // How many of the command's two assignments change the slot: each emits textChanged once.
    QTest::addColumn<int>("changes");

    const QString multiLine = QStringLiteral("  Ciao\r\na  tutti  ");
    QTest::newRow("Refresh, multi-line, both assignments change it")
        << "Command1" << multiLine << QStringLiteral("Ciao  a  tutti") << 2;
    QTest::newRow("No spazi doppi, multi-line, both assignments change it")
        << "Command2" << multiLine << QStringLiteral("Ciao\r\na tutti") << 2;
    QTest::newRow("Refresh, only the end blanks go") << "Command1" << QStringLiteral("  Ciao a tutti ")
                                                     << QStringLiteral("Ciao a tutti") << 1;
    QTest::newRow("No spazi doppi, nothing to trim")
        << "Command2" << QStringLiteral("Ciao  a tutti") << QStringLiteral("Ciao a tutti") << 1;
    const QString lines = QStringLiteral("abc \r\n").repeated(40);
    QTest::newRow("Refresh, blinking before and after") << "Command1" << QStringLiteral("  ") + lines
                                                        << QString(lines).replace(u'\r', u' ').replace(u'\n', u' ')
                                                        << 2;
    QTest::newRow("No spazi doppi, blanks only") << "Command2" << QStringLiteral("     ") << QString() << 1;
    QTest::newRow("Refresh, blanks only") << "Command1" << QStringLiteral("   ") << QString() << 1;
    QTest::newRow("Refresh, nothing to change") << "Command1" << QStringLiteral("Ciao a tutti")
                                                << QStringLiteral("Ciao a tutti") << 0;
    QTest::newRow("No spazi doppi, multi-line with nothing to change")
        << "Command2" << QStringLiteral("Ciao\r\na tutti") << QStringLiteral("Ciao\r\na tutti") << 0;
    QTest::newRow("No spazi doppi, empty") << "Command2" << QString() << QString() << 0;
}

// A command that changes a slot is one step of its undo history, whatever it changed; the
// user's own edit before it stays the step below.
void Form1Test::commandIsOneUndoStep()
{
    QFETCH(QString, button);
    QFETCH(QString, pasted);
    QFETCH(QString, cleaned);
    QFETCH(int, changes);

    QVERIFY(showForm());
    // The user's own edit, one step: the paste, or deleting the whole text.
    QGuiApplication::clipboard()->setText(pasted);
    slot(0)->setFocus();
    QTest::keyClick(slot(0), Qt::Key_A, Qt::ControlModifier);
    if (pasted.isEmpty())
        QTest::keyClick(slot(0), Qt::Key_Delete);
    else
        QTest::keyClick(slot(0), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(held(slot(0)), pasted);
    std::array<QString, 4> before;
    for (int i = 0; i < 4; ++i)
        before[at(i)] = held(slot(i));

    QSignalSpy changed(slot(0), &QPlainTextEdit::textChanged);
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(held(slot(0)), cleaned);
    QCOMPARE(changed.count(), changes);

    const auto showsCount = [this](int i) {
        const qsizetype count = held(slot(i)).size();
        return countBox(i)->text() == QString::number(count) &&
            overLimit(i) == (count > 160 ? velmora::True : velmora::False);
    };
    const auto undoOffered = [this] {
        const std::unique_ptr<QMenu> menu(slot(0)->createStandardContextMenu());
        const auto *undo = menu->findChild<QAction *>(QStringLiteral("edit-undo"));
        return undo && undo->isEnabled();
    };
    // The user's edit stays undoable either way.
    QVERIFY(slot(0)->document()->isUndoAvailable());
    QVERIFY(undoOffered());

    slot(0)->setFocus();
    if (changes > 0) {
        QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(held(slot(0)), pasted);
        QVERIFY(showsCount(0));
        QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(held(slot(0)), cleaned);
        QVERIFY(showsCount(0));
        QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(held(slot(0)), pasted);
    }
    // The next step down is the user's edit: the start-up text comes back.
    QVERIFY(undoOffered());
    QTest::keyClick(slot(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(held(slot(0)), startupText(0));
    QVERIFY(showsCount(0));

    // The start-up texts have no history of their own, so one Ctrl+Z in any other slot
    // brings back exactly what it held before the command, and Ctrl+Shift+Z redoes it.
    for (int i = 1; i < 4; ++i) {
        const QString after = held(slot(i));
        slot(i)->setFocus();
        QTest::keyClick(slot(i), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(held(slot(i)), before[at(i)]);
        QVERIFY(showsCount(i));
        QVERIFY(!slot(i)->document()->isUndoAvailable());
        QTest::keyClick(slot(i), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(held(slot(i)), after);
        QVERIFY(showsCount(i));
    }
}

void Form1Test::typedThenCleaned_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a no-break space is no blank")
        << replacing(QStringLiteral("a\u00a0 b")) << "Command2" << QStringLiteral("a\u00a0 b");
    QTest::newRow("Enter is a line break")
        << [] {
               QTestEventList keys = replacing(QStringLiteral("a"));
               keys.addKeyClick(Qt::Key_Return);
               keys.addKeyClicks(QStringLiteral("b"));
               return keys;
           }()
        << "Command1" << "a  b";
    QTest::newRow("Shift+Enter is a line break")
        << [] {
               QTestEventList keys = replacing(QStringLiteral("a"));
               keys.addKeyClick(Qt::Key_Return, Qt::ShiftModifier);
               keys.addKeyClicks(QStringLiteral("b"));
               return keys;
           }()
        << "Command1" << "a  b";
    QTest::newRow("only the end blanks go")
        << replacing(QStringLiteral("  Ciao a tutti   ")) << "Command1" << QStringLiteral("Ciao a tutti");
    QTest::newRow("end blanks, then the runs inside")
        << replacing(QStringLiteral("   Ciao  a   tutti  ")) << "Command2" << QStringLiteral("Ciao a tutti");
    QTest::newRow("nothing but blanks") << replacing(QStringLiteral("    ")) << "Command2" << QString();
}

void Form1Test::typedThenCleaned()
{
    QFETCH(QTestEventList, keys);
    QFETCH(QString, button);
    QFETCH(QString, expected);

    QVERIFY(showForm());
    slot(0)->setFocus();
    keys.simulate(slot(0));
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);

    QCOMPARE(held(slot(0)), expected);
    QCOMPARE(countBox(0)->text(), QString::number(expected.size()));
}

void Form1Test::blinking()
{
    QVERIFY(showForm());
    const QColor red = qcolor(velmora::Red);
    const QColor black = qcolor(velmora::Black);

    QTRY_COMPARE(colourOf(3), black);
    QTRY_COMPARE(colourOf(3), red);
    QTRY_COMPARE(colourOf(3), black);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(colourOf(i), qcolor(velmora::Yellow));

    // Raising the maximum stops the blinking at once, even in the black phase.
    replacing(QStringLiteral("200")).simulate(maximum());
    QCOMPARE(colourOf(3), qcolor(velmora::Green));
    QTest::qWait(300);
    QCOMPARE(colourOf(3), qcolor(velmora::Green));
}

void Form1Test::tabCycle_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("visits");

    const QStringList forward{"Buffer(0)", "Buffer(1)", "Buffer(2)", "Buffer(3)", "Command1", "Command2", "Text2"};
    QStringList backward{forward.rbegin() + 1, forward.rend()};
    backward << "Text2";

    QTest::newRow("Tab") << false << forward;
    QTest::newRow("Shift+Tab") << true << backward;
}

void Form1Test::tabCycle()
{
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);

    QVERIFY(showForm());
    QCOMPARE(focused(), maximum());
    for (const QString &name : visits) {
        if (backwards)
            QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), name);
    }
    for (int i = 0; i < 4; ++i)
        QCOMPARE(held(slot(i)), startupText(i));
}

void Form1Test::keysCloseNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");

    for (const char *name : {"Text2", "Buffer(1)", "Command1", "Command2"})
        QTest::addRow("Escape in %s", name) << name << int(Qt::Key_Escape);
    // Enter clicks no button from the maximum field: there is no default button.
    QTest::newRow("Enter in Text2") << "Text2" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in Text2") << "Text2" << int(Qt::Key_Enter);
}

void Form1Test::keysCloseNothing()
{
    QFETCH(QString, name);
    QFETCH(int, key);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(name);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key));

    QVERIFY(form_->isVisible());
    QCOMPARE(questions_, 0);
    QCOMPARE(maximum()->text(), QStringLiteral("160"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(held(slot(i)), startupText(i));
}

void Form1Test::enterClicksOnlyAFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("clicked");

    for (const char *button : {"Command1", "Command2"}) {
        QTest::addRow("Return on %s", button) << button << int(Qt::Key_Return) << button;
        QTest::addRow("keypad Enter on %s", button) << button << int(Qt::Key_Enter) << button;
    }
    for (const char *elsewhere : {"Text2", "Buffer(0)", "Buffer(3)"}) {
        QTest::addRow("Return in %s", elsewhere) << elsewhere << int(Qt::Key_Return) << "";
        QTest::addRow("keypad Enter in %s", elsewhere) << elsewhere << int(Qt::Key_Enter) << "";
    }
}

void Form1Test::enterClicksOnlyAFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, clicked);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(focus);
    widget->setFocus();
    if (auto *area = qobject_cast<QPlainTextEdit *>(widget))
        area->moveCursor(QTextCursor::End);
    QSignalSpy refresh(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked);
    QSignalSpy noDoubleBlanks(control<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked);
    const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(widget, Qt::Key(key), keypad);

    QCOMPARE(refresh.count(), clicked == u"Command1" ? 1 : 0);
    QCOMPARE(noDoubleBlanks.count(), clicked == u"Command2" ? 1 : 0);
    if (clicked == u"Command1")
        QVERIFY(!held(slot(2)).contains(QStringLiteral("\r\n")));
    // A slot takes Enter as a line break, as it always has.
    if (auto *area = qobject_cast<QPlainTextEdit *>(widget)) {
        const int i = focus.mid(7, 1).toInt();
        QCOMPARE(held(area), startupText(i) + QStringLiteral("\r\n"));
        QCOMPARE(countBox(i)->text(), QString::number(StartupCounts[i] + 2));
    }
    QCOMPARE(maximum()->text(), QStringLiteral("160"));
}

void Form1Test::altKeys_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");

    for (const char *target : {"Buffer(1)", "Text2"}) {
        QTest::addRow("Alt+R in %s types nothing", target)
            << target << int(Qt::Key_R) << "r" << Qt::KeyboardModifiers(Qt::AltModifier) << "";
        QTest::addRow("Alt+Shift+R in %s types nothing", target)
            << target << int(Qt::Key_R) << "R" << (Qt::AltModifier | Qt::ShiftModifier) << "";
        // AltGr as X11 delivers it: the character, with the group switch or no modifier at all.
        QTest::addRow("AltGr+\u00f2 in %s, X11 with the group switch, types @", target)
            << target << int(Qt::Key_At) << "@" << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@";
        QTest::addRow("AltGr+\u00e8 in %s, X11 with no modifier, types [", target)
            << target << int(Qt::Key_BracketLeft) << "[" << Qt::KeyboardModifiers() << "[";
        // And as Windows delivers it: Ctrl+Alt with the character.
        QTest::addRow("AltGr+\u00f2 in %s, Windows as Ctrl+Alt, types @", target)
            << target << int(Qt::Key_At) << "@" << (Qt::ControlModifier | Qt::AltModifier) << "@";
        QTest::addRow("R alone in %s types r", target)
            << target << int(Qt::Key_R) << "r" << Qt::KeyboardModifiers() << "r";
    }
}

void Form1Test::altKeys()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);

    QVERIFY(showForm());
    auto *widget = control<QWidget>(target);
    widget->setFocus();
    const auto contents = [widget] {
        auto *edit = qobject_cast<QLineEdit *>(widget);
        return edit ? edit->text() : held(static_cast<QPlainTextEdit *>(widget));
    };
    QTest::keyClick(widget, Qt::Key_End, qobject_cast<QLineEdit *>(widget) ? Qt::NoModifier : Qt::ControlModifier);
    const QString before = contents();
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key), text, modifiers);
    QCOMPARE(contents(), before + typed);
}

void Form1Test::question_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closes");

    QTest::newRow("No") << Answer::No << false;
    QTest::newRow("S\u00ec") << Answer::Yes << true;
    QTest::newRow("Enter at once answers No") << Answer::Enter << false;
    QTest::newRow("Escape answers No") << Answer::Escape << false;
}

void Form1Test::question()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closes);

    QVERIFY(showForm());
    replacing(QStringLiteral("abc")).simulate(slot(1));
    replacing(QStringLiteral("150")).simulate(maximum());
    QTRY_COMPARE(colourOf(3), qcolor(velmora::Black));
    answerWith(answer);

    QCOMPARE(form_->close(), closes);
    QCOMPARE(questions_, 1);
    QCOMPARE(form_->isVisible(), !closes);
    QCOMPARE(timer()->isActive(), !closes);
    if (closes)
        return;

    QCOMPARE(held(slot(1)), QStringLiteral("abc"));
    QCOMPARE(maximum()->text(), QStringLiteral("150"));
    QCOMPARE(countBox(1)->text(), QStringLiteral("3"));
    QCOMPARE(colourOf(1), qcolor(velmora::Green));
    const std::array<velmora::Flag, 4> over{velmora::False, velmora::False, velmora::False, velmora::True};
    QCOMPARE(form_->module1().OverLimit, over);
    // And slot 3 blinks on.
    const QColor now = colourOf(3);
    QTRY_VERIFY(colourOf(3) != now);
}

void Form1Test::closePaths_data()
{
    QTest::addColumn<ClosePath>("path");
    QTest::addColumn<bool>("yes");

    for (const auto &[name, path] : ClosePaths) {
        QTest::addRow("%s, No", name) << path << false;
        QTest::addRow("%s, S\u00ec", name) << path << true;
    }
}

void Form1Test::closePaths()
{
    QFETCH(ClosePath, path);
    QFETCH(bool, yes);

    QVERIFY(showForm());
    answerWith(yes ? Answer::Yes : Answer::No);

    QCOMPARE(requestClose(*form_, path), yes);
    QCOMPARE(questions_, 1);
}

void Form1Test::exitCode_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("S\u00ec ends the program with 0") << Answer::Yes << 0;
    QTest::newRow("No keeps it running") << Answer::No << 7;
}

void Form1Test::exitCode()
{
    QFETCH(Answer, answer);
    QFETCH(int, exitCode);

    QVERIFY(showForm());
    answerWith(answer);
    QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
    // Ends the loop if closing the window did not; gone with the test, so it cannot stop a later one.
    QTimer fallback;
    fallback.setSingleShot(true);
    connect(&fallback, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    fallback.start(answer == Answer::Yes ? 5000 : 500);

    QCOMPARE(QApplication::exec(), exitCode);
    QCOMPARE(questions_, 1);
}

void Form1Test::captionsFit_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("whileRunning");

    QTest::newRow("the platform's own font") << QString() << 0 << false;
    for (int size : {9, 10, 12})
        QTest::addRow("DejaVu Sans %d pt", size) << "DejaVu Sans" << size << false;
    QTest::newRow("Liberation Sans 10 pt") << "Liberation Sans" << 10 << false;
    QTest::newRow("DejaVu Sans 12 pt, set while the window runs") << "DejaVu Sans" << 12 << true;
    QTest::newRow("Liberation Sans 9 pt, set while the window runs") << "Liberation Sans" << 9 << true;
}

// The fixed-size controls share one size at which nothing is clipped; the slots, which
// scroll, keep the desktop's font and follow it when it changes.
void Form1Test::captionsFit()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(bool, whileRunning);

    const QFont desktop = family.isEmpty() ? QApplication::font() : QFont(family, size);
    if (!family.isEmpty())
        QVERIFY2(QFontInfo(desktop).family() == family, qPrintable(family + " is not installed"));
    FontGuard guard;
    if (!whileRunning) {
        QApplication::setFont(desktop);
        makeForm();
    }
    QVERIFY(showForm());
    if (whileRunning) {
        QApplication::setFont(desktop);
        // The change reaches the widgets through the event loop.
        QTRY_COMPARE(slot(0)->font(), desktop);
    }

    const QFont captions = control<QWidget>(QStringLiteral("Command1"))->font();
    for (const char *name : {"Command1", "Command2", "Label2", "Text2", "Label3", "Label4", "Label5", "Label6",
                             "Label1(0)", "Label1(1)", "Label1(2)", "Label1(3)"}) {
        auto *widget = control<QWidget>(QString::fromLatin1(name));
        QVERIFY2(clipped(widget).isEmpty(), qPrintable(clipped(widget)));
        QCOMPARE(widget->font(), captions);
    }
    QCOMPARE(QFontInfo(captions).family(), QFontInfo(desktop).family());
    QVERIFY(captions.pointSizeF() <= desktop.pointSizeF());
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(slot(i)->font(), desktop);
        QCOMPARE(QFontInfo(slot(i)->font()).pointSizeF(), QFontInfo(desktop).pointSizeF());
    }
}

void Form1Test::darkPalette_data()
{
    QTest::addColumn<bool>("beforeTheWindow");
    QTest::newRow("dark before the window is made") << true;
    QTest::newRow("dark palette set while it runs") << false;
}

void Form1Test::darkPalette()
{
    QFETCH(bool, beforeTheWindow);

    PaletteGuard guard;
    QApplication::setPalette(darkDesktop());
    if (beforeTheWindow)
        makeForm();
    QVERIFY(showForm());

    for (const char *name : {"Label2", "Label3", "Label1(0)"}) {
        auto *label = control<QLabel>(QString::fromLatin1(name));
        const QImage image = label->grab().toImage();
        const QRect inside = label->contentsRect();
        int darkest = 255;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        QVERIFY2(darkest < 64, name);
    }
    QCOMPARE(control<QLabel>(QStringLiteral("Label2"))->palette().color(QPalette::Window), QColor(Qt::white));
}

void Form1Test::italian()
{
    QVERIFY(installQtItalian());
    const std::unique_ptr<QMenu> menu(slot(0)->createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text().remove(u'&');
    QVERIFY2(texts.join(u'|').contains(QStringLiteral("Seleziona tutto")), qPrintable(texts.join(u'|')));
}

QTEST_MAIN(Form1Test)

#include "form1_test.moc"
