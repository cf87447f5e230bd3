// The window with long slots, each figure beside the toolkit's own cost in the same run: a
// keystroke in Form1 beside the same keystroke in a bare QPlainTextEdit, alone and beside a
// label that counts, also timed until the count box (or the label) is painted, and one read
// of its text; a paste over a whole slot beside the same
// paste in a bare one; the evaluation alone; each command on four slots beside setPlainText
// of the four texts it makes, and undoing it in each slot beside setPlainText of the texts
// it brings back. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise;
// bench/window/bridge-on.sh runs it on xcb with Qt's accessibility bridge on, as a screen reader or
// any other AT-SPI client turns it on, where every edit also goes out as AT-SPI events.
#include "window/form1.h"
#include "window/message/countbox.h"
#include "window/message/messagearea.h"

#include "tests/support/slots.h"

#include "bench/run_benchmarks.h"
#include "bench/window/keystrokes.h"
#include "bench/window/settled.h"

#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// The texts of the benchmarks: a draft of one script (words, blanks, line breaks), the same
// with every word "è" as "È" (outside GSM, about one character in 150), the draft as one
// paragraph, as "Refresh" leaves it, and the same three shapes of a text in many scripts, about
// half of it outside GSM (tests/support/slots.h).
enum Kind : std::int64_t { Draft, DraftNonGsm, Paragraph, Mixed, MixedParagraph, ParagraphNonGsm };

velmora::SlotText slotText(std::int64_t kind, std::int64_t length, std::uint32_t seed)
{
    const auto size = static_cast<std::size_t>(length);
    switch (kind) {
    case DraftNonGsm:
    case ParagraphNonGsm: {
        velmora::SlotText text = velmora::test::draftText(size, seed);
        std::replace(text.begin(), text.end(), u'\u00e8', u'\u00c8');
        return kind == ParagraphNonGsm ? velmora::test::refreshedByRule(text) : text;
    }
    case Paragraph:
        return velmora::test::refreshedByRule(velmora::test::draftText(size, seed));
    case Mixed:
        return velmora::test::mixedScriptText(size, seed);
    case MixedParagraph:
        return velmora::test::refreshedByRule(velmora::test::mixedScriptText(size, seed));
    default:
        return velmora::test::draftText(size, seed);
    }
}

QString draftText(std::int64_t length, std::uint32_t seed, std::int64_t kind = Draft)
{
    return QString::fromStdU16String(slotText(kind, length, seed));
}

// A slot's twin: same size, scroll bars and wrapping, but connected to nothing.
std::unique_ptr<QPlainTextEdit> bareSlot()
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setFixedSize(337, 49);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->show();
    return edit;
}

QPlainTextEdit *slotOf(Form1 &form, int i)
{
    return form.findChild<QPlainTextEdit *>(QStringLiteral("Buffer(%1)").arg(i));
}

// One iteration types a letter at the end (or at the start) and takes it back: two
// keystrokes, each followed by the repaint the event loop would do.
void typeAndErase(benchmark::State &state, QPlainTextEdit *edit, bool atStart = false)
{
    edit->setFocus();
    edit->moveCursor(atStart ? QTextCursor::Start : QTextCursor::End);
    for (auto _ : state) {
        keys::press(edit, Qt::Key_X, QStringLiteral("x"));
        QCoreApplication::processEvents();
        keys::press(edit, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    state.counters["s_per_key"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadText(benchmark::State &state)
{
    auto edit = bareSlot();
    edit->setPlainText(draftText(state.range(0), 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(edit->toPlainText());
}

void BM_KeystrokeBare(benchmark::State &state)
{
    auto edit = bareSlot();
    edit->setPlainText(draftText(state.range(0), 1, state.range(1)));
    typeAndErase(state, edit.get());
}

void BM_KeystrokeBareCounted(benchmark::State &state)
{
    keys::CountedEdit counted(draftText(state.range(0), 1, state.range(1)));
    typeAndErase(state, counted.edit);
}

// The same floor, timed until the label is painted.
void BM_KeystrokeBareCountedPainted(benchmark::State &state)
{
    keys::CountedEdit counted(draftText(state.range(0), 1, state.range(1)));
    keys::typeAndEraseUntilPainted(state, counted.edit, counted.count);
}

// A slot alone, with its marks on characters outside GSM and on where SMS parts begin,
// beside a bare edit of the same size and text, typed into at the end or at the start (where
// every key moves every part's start).
void BM_KeystrokeBareAt(benchmark::State &state)
{
    auto edit = bareSlot();
    edit->setPlainText(draftText(state.range(0), 1, state.range(1)));
    typeAndErase(state, edit.get(), state.range(2) != 0);
}

void BM_KeystrokeMessageArea(benchmark::State &state)
{
    MessageArea area(1, nullptr);
    area.setFixedSize(337, 49);
    area.show();
    area.setPlainText(draftText(state.range(0), 1, state.range(1)));
    typeAndErase(state, &area, state.range(2) != 0);
}

// Form1 shown, its first slot holding the benchmark's text, every word of it checked.
QPlainTextEdit *showWithFirstSlot(Form1 &form, const benchmark::State &state)
{
    form.show();
    QPlainTextEdit *slot = slotOf(form, 0);
    slot->setPlainText(draftText(state.range(0), 1, state.range(1)));
    settled::spellingChecked(form);
    return slot;
}

void BM_KeystrokeForm1(benchmark::State &state)
{
    Form1 form;
    QPlainTextEdit *slot = showWithFirstSlot(form, state);
    // The count box has its new count by the time the slot has repainted.
    auto *box = form.findChild<CountBox *>(QStringLiteral("Label1(0)"));
    const QString count = box->wordsName();
    slot->setFocus();
    slot->moveCursor(QTextCursor::End);
    keys::press(slot, Qt::Key_X, QStringLiteral("x"));
    QCoreApplication::processEvents();
    const bool followed = box->wordsName() != count;
    keys::press(slot, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    if (!followed || box->wordsName() != count) {
        state.SkipWithError("the count box did not follow the keystroke");
        return;
    }
    typeAndErase(state, slot);
}

// Form1 timed until the count box is painted.
void BM_KeystrokeForm1Painted(benchmark::State &state)
{
    Form1 form;
    QPlainTextEdit *slot = showWithFirstSlot(form, state);
    keys::typeAndEraseUntilPainted(state, slot, form.findChild<CountBox *>(QStringLiteral("Label1(0)")),
                                   state.range(2) != 0);
}

// One iteration selects the whole slot and pastes the text over it with Ctrl+A, Ctrl+V,
// then lets the event loop repaint.
void selectAllAndPaste(benchmark::State &state, QPlainTextEdit *edit)
{
    QGuiApplication::clipboard()->setText(draftText(state.range(0), 1, state.range(1)));
    edit->setFocus();
    for (auto _ : state) {
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_V}) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
            QCoreApplication::sendEvent(edit, &down);
            QCoreApplication::sendEvent(edit, &up);
        }
        QCoreApplication::processEvents();
    }
}

void BM_PasteBare(benchmark::State &state)
{
    auto edit = bareSlot();
    selectAllAndPaste(state, edit.get());
}

void BM_PasteForm1(benchmark::State &state)
{
    Form1 form;
    form.show();
    selectAllAndPaste(state, slotOf(form, 0));
}

// The evaluation alone: the slot's change notification with the text as it stands.
void BM_EvaluationForm1(benchmark::State &state)
{
    Form1 form;
    form.show();
    QPlainTextEdit *slot = slotOf(form, 0);
    slot->setPlainText(draftText(state.range(0), 1));
    for (auto _ : state)
        emit slot->textChanged();
}

// The texts as the toolkit gets them: shape 0 the texts of the kind, 1 what Refresh makes of
// them (one paragraph each), 2 what No spazi doppi makes of them.
std::array<QString, 4> fourTexts(std::int64_t length, std::int64_t kind, std::int64_t shape = 0)
{
    std::array<QString, 4> texts;
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        velmora::SlotText text = slotText(kind, length, 11 + i);
        if (shape == 1)
            text = velmora::test::refreshedByRule(text);
        else if (shape == 2)
            text = velmora::test::collapsedByRule(text);
        texts[i] = QString::fromStdU16String(text);
    }
    return texts;
}

void BM_SetPlainTextFourBare(benchmark::State &state)
{
    const auto texts = fourTexts(state.range(0), state.range(1), state.range(2));
    std::array<std::unique_ptr<QPlainTextEdit>, 4> edits;
    for (auto &edit : edits)
        edit = bareSlot();
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i)
            edits[velmora::test::at(i)]->setPlainText(texts[velmora::test::at(i)]);
        QCoreApplication::processEvents();
    }
}

enum class Timed { Command, Undo };

// A command on four fresh slots, or undoing it in each of them as Ctrl+Z would, each slot
// given the focus first.
void command(benchmark::State &state, const char *button, Timed timed = Timed::Command)
{
    const auto texts = fourTexts(state.range(0), state.range(1));
    Form1 form;
    form.show();
    auto *click = form.findChild<QPushButton *>(QString::fromLatin1(button));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 4; ++i)
            slotOf(form, i)->setPlainText(texts[velmora::test::at(i)]);
        QCoreApplication::processEvents();
        if (timed == Timed::Undo) {
            click->click();
            QCoreApplication::processEvents();
        }
        if (timed == Timed::Command) {
            state.ResumeTiming();
            click->click();
            QCoreApplication::processEvents();
            continue;
        }
        // Ctrl+Z goes to the slot with the focus, which the user has given it beforehand.
        for (int i = 0; i < 4; ++i) {
            slotOf(form, i)->setFocus();
            QCoreApplication::processEvents();
            state.ResumeTiming();
            slotOf(form, i)->undo();
            QCoreApplication::processEvents();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void BM_Command1Refresh(benchmark::State &state)
{
    command(state, "Command1");
}

void BM_Command2NoSpaziDoppi(benchmark::State &state)
{
    command(state, "Command2");
}

void BM_UndoCommand1Refresh(benchmark::State &state)
{
    command(state, "Command1", Timed::Undo);
}

void BM_UndoCommand2NoSpaziDoppi(benchmark::State &state)
{
    command(state, "Command2", Timed::Undo);
}

} // namespace

// kind: 0 draft, 1 draft with "È", 2 one paragraph, 3 many scripts, 4 many scripts in one
// paragraph, 5 one paragraph with "È" (slotText above).
BENCHMARK(BM_ReadText)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeBare)
    ->ArgsProduct({{160, 100'000, 1'000'000}, {Draft, DraftNonGsm, Paragraph, Mixed, MixedParagraph}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeBareCounted)
    ->ArgsProduct({{160, 100'000, 1'000'000}, {Draft, Paragraph}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeBareAt)
    ->ArgsProduct({{1'000'000}, {Draft, DraftNonGsm}, {0, 1}})
    ->ArgNames({"", "kind", "atStart"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeMessageArea)
    ->ArgsProduct({{1'000'000}, {Draft, DraftNonGsm}, {0, 1}})
    ->ArgNames({"", "kind", "atStart"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeForm1)
    ->ArgsProduct({{160, 100'000, 1'000'000}, {Draft, DraftNonGsm, Paragraph, Mixed, MixedParagraph}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeBareCountedPainted)
    ->ArgsProduct({{160, 10'000, 100'000, 100'010, 1'000'000}, {Paragraph, ParagraphNonGsm}})
    ->ArgNames({"", "kind"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// 100,010 characters: a count past 100,000, shown in short as "100k+".
BENCHMARK(BM_KeystrokeForm1Painted)
    ->ArgsProduct({{160, 10'000, 100'000, 100'010, 1'000'000}, {Paragraph, ParagraphNonGsm}, {0, 1}})
    ->ArgNames({"", "kind", "anyPaint"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteBare)
    ->ArgsProduct({{100'000, 1'000'000}, {Draft, DraftNonGsm, Mixed}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteForm1)
    ->ArgsProduct({{100'000, 1'000'000}, {Draft, DraftNonGsm, Mixed}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluationForm1)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetPlainTextFourBare)
    ->ArgsProduct({{100'000, 1'000'000}, {Draft, Mixed}, {0, 1, 2}})
    ->ArgNames({"", "kind", "shape"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Command1Refresh)
    ->ArgsProduct({{100'000, 1'000'000}, {Draft, Mixed}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Command2NoSpaziDoppi)
    ->ArgsProduct({{100'000, 1'000'000}, {Draft, Mixed}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoCommand1Refresh)
    ->ArgsProduct({{100'000, 1'000'000}, {Draft, Mixed}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoCommand2NoSpaziDoppi)
    ->ArgsProduct({{100'000, 1'000'000}, {Draft, Mixed}})
    ->ArgNames({"", "kind"})
    ->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Under bridge-on.sh the bridge comes on once Qt has asked the bus; nothing is timed before.
    if (qEnvironmentVariableIsSet("VELMORA_BENCH_BRIDGE")) {
        QElapsedTimer waited;
        waited.start();
        while (!QAccessible::isActive() && waited.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        if (!QAccessible::isActive()) {
            std::fputs("velmora-window-bench: the accessibility bridge did not come on\n", stderr);
            return 1;
        }
        benchmark::AddCustomContext("accessibility bridge", "on, an AT-SPI client listening");
    }
    return runBenchmarks(argc, argv);
}
