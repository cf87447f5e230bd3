// The spelling check, each figure beside its floor in the same run:
//   - suggestions for the worst words that Hunspell is given (as long as a checked word may
//     be), beside those for a common typo;
//   - a slot of 1,000 words checked from nothing by its slices, and checked again from the
//     checker's memory of the words, beside the least the same check costs: the words found,
//     each handed to Hunspell as UTF-8, nothing else;
//   - opening the Italian dictionary, beside making and showing the whole window;
//   - the memory the open dictionary holds, beside the window's;
//   - a keystroke in a long slot whose spelling is checked, with a misspelled word in every
//     26, beside the same keystroke in the same edit unchecked;
//   - a keystroke in the window with the spelling on and off, beside a bare edit, also timed
//     until the count box is painted (on the X11 platform), and the first paint after a paste
//     over a whole slot.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "window/form1.h"
#include "window/message/messagearea.h"
#include "window/spelling/dictionaries.h"
#include "window/spelling/slotspelling.h"
#include "window/spelling/spellchecker.h"

#include "logic/words.h"
#include "tests/support/slots.h"

#include "bench/run_benchmarks.h"
#include "bench/window/keystrokes.h"

#include <benchmark/benchmark.h>
#include <hunspell.hxx>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const QString Italian = QStringLiteral("it_IT");

// Words of the Italian dictionary itself, one in every 90 of its entries, with one in ten
// misspelled by two letters swapped: as many different words as 1,000 words of a long text
// hold, so that none is known to the checker yet.
QString thousandWords()
{
    QFile list(Dictionaries().folderOf(Italian) + QStringLiteral("/it_IT.dic"));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    QStringList words;
    for (qsizetype k = 1; k < lines.size() && words.size() < 1000; k += 90) {
        QString word = lines[k].section(QLatin1Char('/'), 0, 0).trimmed();
        if (word.size() < 2)
            continue;
        if (words.size() % 10 == 0)
            std::swap(word[0], word[1]);
        words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

std::unique_ptr<SpellChecker> openItalian()
{
    auto checker = std::make_unique<SpellChecker>();
    checker->open(Dictionaries(), Italian);
    return checker;
}

void settle(const SlotSpelling &spelling)
{
    while (!spelling.isIdle())
        QCoreApplication::processEvents();
}

// Shape 0: the same letters typed one after another; 1: accented letters, two bytes each;
// 2: letters in mixed case; 3, the floor: a common typo.
QString suggestedWord(std::int64_t shape)
{
    const QString letters = QStringLiteral("ilppeuetpttcspoetassecmnrlotuaipreanistolcmreupaoitsnlecmaptrsoiu");
    switch (shape) {
    case 0:
        return letters.left(64);
    case 1:
        return QString(32, QChar(0x00e8));
    case 2: {
        QString mixed = letters.left(64);
        for (qsizetype k = 0; k < mixed.size(); k += 2)
            mixed[k] = mixed[k].toUpper();
        return mixed;
    }
    default:
        return QStringLiteral("propio");
    }
}

void BM_Suggest(benchmark::State &state)
{
    const auto checker = openItalian();
    const QString word = suggestedWord(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(checker->suggestions(word));
    state.counters["bytes"] = static_cast<double>(word.toUtf8().size());
}

// 0: from nothing, each word new to the checker; 1: again from its memory, as once the marks
// are turned off and on.
void BM_CheckThousandWords(benchmark::State &state)
{
    QTextDocument document(thousandWords());
    std::unique_ptr<SpellChecker> checker = openItalian();
    auto spelling = std::make_unique<SlotSpelling>(&document, checker.get(), QString());
    settle(*spelling);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            state.PauseTiming();
            spelling.reset();
            checker = openItalian();
            state.ResumeTiming();
            spelling = std::make_unique<SlotSpelling>(&document, checker.get(), QString());
        } else {
            checker->setEnabled(false);
            checker->setEnabled(true);
        }
        settle(*spelling);
    }
    const std::u16string text = document.toPlainText().toStdU16String();
    const auto words = velmora::findWords(text);
    state.counters["words"] = static_cast<double>(
        std::count_if(words.begin(), words.end(), [](const velmora::Word &w) { return w.checked; }));
    state.counters["marks"] = static_cast<double>(spelling->marksIn(0, document.characterCount()).size());
}

// A dictionary opened afresh for each pass, as for the check from nothing, so that neither
// finds the words' entries in the processor's caches.
void BM_CheckThousandWordsFloor(benchmark::State &state)
{
    const std::u16string text = thousandWords().toStdU16String();
    const QByteArray affix = (Dictionaries().folderOf(Italian) + QStringLiteral("/it_IT.aff")).toUtf8();
    const QByteArray words = (Dictionaries().folderOf(Italian) + QStringLiteral("/it_IT.dic")).toUtf8();
    std::unique_ptr<Hunspell> hunspell;
    for (auto _ : state) {
        state.PauseTiming();
        hunspell.reset();
        hunspell = std::make_unique<Hunspell>(affix.constData(), words.constData());
        state.ResumeTiming();
        int wrong = 0;
        for (const velmora::Word &w : velmora::findWords(text)) {
            const std::string bytes = QStringView(text)
                                          .mid(static_cast<qsizetype>(w.from), static_cast<qsizetype>(w.to - w.from))
                                          .toUtf8()
                                          .toStdString();
            wrong += hunspell->spell(bytes) ? 0 : 1;
        }
        benchmark::DoNotOptimize(wrong);
    }
}

void BM_OpenDictionary(benchmark::State &state)
{
    for (auto _ : state) {
        SpellChecker checker;
        benchmark::DoNotOptimize(checker.open(Dictionaries(), Italian));
    }
}

void BM_OpenDictionaryFloor(benchmark::State &state)
{
    for (auto _ : state) {
        Form1 form;
        form.show();
        QCoreApplication::processEvents();
    }
}

// The heap in use, as glibc's allocator counts it, small blocks and mapped ones.
double heapBytes()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

// The resident set, from /proc where there is one.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

// One iteration: what opening the dictionary (0) or making and showing the window (1) leaves
// in the heap.
void BM_Memory(benchmark::State &state)
{
    double held = 0;
    double resident = 0;
    for (auto _ : state) {
        const double before = heapBytes();
        const double residentBefore = residentBytes();
        std::unique_ptr<SpellChecker> checker;
        std::unique_ptr<Form1> form;
        if (state.range(0) == 0) {
            checker = openItalian();
        } else {
            form = std::make_unique<Form1>();
            form->show();
            QCoreApplication::processEvents();
        }
        held = heapBytes() - before;
        resident = residentBytes() - residentBefore;
    }
    state.counters["heap_MiB"] = held / (1024.0 * 1024.0);
    state.counters["resident_MiB"] = resident / (1024.0 * 1024.0);
}

void typeIn(QPlainTextEdit &edit, Qt::Key key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&edit, &down);
    QCoreApplication::sendEvent(&edit, &up);
    QCoreApplication::processEvents();
}

// The draft of a slot with "otto" misspelled "otot", one word in 26; shape 1 is the same as
// one paragraph, as "Refresh" leaves it.
QString misspelledDraft(std::int64_t length, std::int64_t shape = 0)
{
    const auto size = static_cast<std::size_t>(length);
    const velmora::SlotText draft = velmora::test::draftText(size, 1);
    QString text = QString::fromStdU16String(shape == 0 ? draft : velmora::test::refreshedByRule(draft));
    text.replace(QStringLiteral(" otto "), QStringLiteral(" otot "));
    return text;
}

// Range 0: the length; 1: 1 with the spelling checked, 2 checked and then its marks turned off
// ("Controllo ortografico" unticked), 0 without; 2: 1 typing at the start, where every mark
// after the caret moves, 0 at the end.
void BM_KeystrokeSpelling(benchmark::State &state)
{
    const QString text = misspelledDraft(state.range(0));
    QPlainTextEdit edit;
    edit.setFixedSize(337, 49);
    edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit.show();
    edit.setPlainText(text);
    const auto checker = openItalian();
    std::unique_ptr<SlotSpelling> spelling;
    if (state.range(1) != 0) {
        spelling = std::make_unique<SlotSpelling>(edit.document(), checker.get(), QString());
        QObject::connect(&edit, &QPlainTextEdit::cursorPositionChanged, spelling.get(),
                         [&edit, &spelling] { spelling->setCaret(edit.textCursor().position()); });
        // The edit that types has the focus, as a slot does.
        spelling->setFocused(true);
        settle(*spelling);
        state.counters["marks"] = static_cast<double>(spelling->marksIn(0, edit.document()->characterCount()).size());
        checker->setEnabled(state.range(1) == 1);
    }
    edit.setFocus();
    edit.moveCursor(state.range(2) != 0 ? QTextCursor::Start : QTextCursor::End);
    for (auto _ : state) {
        typeIn(edit, Qt::Key_X, QStringLiteral("x"));
        typeIn(edit, Qt::Key_Backspace, QString());
    }
    state.counters["s_per_key"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The window's first slot as the benchmarks below type into it: `window` 0 for the floor, an
// edit of the slot's size beside a label that counts (keys::CountedEdit); 1 for Form1 that
// finds no dictionary (the spelling off, through Form1's dictionary-folder seam pointed at an
// empty folder); 2 for Form1 checking with it_IT, opened before the text is set.
class WindowSlot {
public:
    explicit WindowSlot(std::int64_t window)
    {
        if (window == 0) {
            bare_ = std::make_unique<keys::CountedEdit>(QString());
            edit_ = bare_->edit;
            count_ = bare_->count;
            return;
        }
        const QStringList folders = window == 2 ? Dictionaries::systemFolders() : QStringList{none_.path()};
        form_ = std::make_unique<Form1>(folders, nullptr);
        form_->show();
        const SpellChecker *checker = form_->findChild<SpellChecker *>();
        while (window == 2 && !checker->isOpen())
            QCoreApplication::processEvents();
        edit_ = form_->findChild<QPlainTextEdit *>(QStringLiteral("Buffer(0)"));
        count_ = form_->findChild<QLabel *>(QStringLiteral("Label1(0)"));
    }

    QPlainTextEdit *edit() const { return edit_; }
    QLabel *count() const { return count_; }
    // The slot's spelling, where it has one.
    const SlotSpelling *spelling() const
    {
        const auto *area = qobject_cast<MessageArea *>(edit_);
        return area ? area->spelling() : nullptr;
    }
    // Sets the text with the caret at its end and lets every word be checked.
    void setText(benchmark::State &state, const QString &text)
    {
        edit_->setPlainText(text);
        edit_->setFocus();
        edit_->moveCursor(QTextCursor::End);
        if (const SlotSpelling *slot = spelling()) {
            settle(*slot);
            state.counters["marks"] = static_cast<double>(slot->marksIn(0, edit_->document()->characterCount()).size());
        }
    }

private:
    const QTemporaryDir none_;
    std::unique_ptr<keys::CountedEdit> bare_;
    std::unique_ptr<Form1> form_;
    QPlainTextEdit *edit_ = nullptr;
    QLabel *count_ = nullptr;
};

// A key in the window's first slot, typed at the end of the draft and taken back, each followed
// by the event loop's repaint of the whole window, with every word checked before the timing.
void BM_KeystrokeWindowSpelling(benchmark::State &state)
{
    WindowSlot slot(state.range(1));
    slot.setText(state, misspelledDraft(state.range(0)));
    for (auto _ : state) {
        typeIn(*slot.edit(), Qt::Key_X, QStringLiteral("x"));
        typeIn(*slot.edit(), Qt::Key_Backspace, QString());
    }
    state.counters["s_per_key"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same key timed until the count box (the floor's label) has painted what the key
// changed in it: the keystroke as the user sees it, on the X11 platform under Xvfb.
void BM_KeystrokeWindowSpellingPainted(benchmark::State &state)
{
    WindowSlot slot(state.range(1));
    slot.setText(state, misspelledDraft(state.range(0), state.range(2)));
    keys::typeAndEraseUntilPainted(state, slot.edit(), slot.count());
}

// The whole slot selected and a draft of the same length pasted over it, timed from the keys
// until the slot's first paint after them; what is left of the slices runs untimed.
void BM_PasteWindowSpelling(benchmark::State &state)
{
    WindowSlot slot(state.range(1));
    const QString text = misspelledDraft(state.range(0));
    slot.setText(state, text);
    QGuiApplication::clipboard()->setText(text);
    keys::PaintWatch painted(slot.edit()->viewport());
    for (auto _ : state) {
        painted.keyPressed();
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_V}) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier);
            QCoreApplication::sendEvent(slot.edit(), &down);
            QCoreApplication::sendEvent(slot.edit(), &up);
        }
        QElapsedTimer waited;
        waited.start();
        while (!painted.painted() && waited.elapsed() < 10'000)
            QCoreApplication::processEvents();
        if (!painted.painted()) {
            state.SkipWithError("the slot was not painted after the paste");
            return;
        }
        state.SetIterationTime(painted.paintedAfter());
        if (const SlotSpelling *spelling = slot.spelling())
            settle(*spelling);
    }
}

} // namespace

// The memory first, while the heap has held no dictionary yet.
BENCHMARK(BM_Memory)->Arg(0)->Arg(1)->ArgName("window")->Iterations(1);
BENCHMARK(BM_Suggest)->DenseRange(0, 3)->ArgName("shape")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckThousandWords)->Arg(0)->Arg(1)->ArgName("again")->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_CheckThousandWordsFloor)->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDictionaryFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeSpelling)
    ->ArgsProduct({{10'000, 1'000'000}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"length", "spelling", "at_start"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_KeystrokeWindowSpelling)
    ->ArgsProduct({{160, 10'000, 1'000'000}, {0, 1, 2}})
    ->ArgNames({"length", "window"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeWindowSpellingPainted)
    ->ArgsProduct({{160, 10'000, 1'000'000}, {0, 1, 2}, {0, 1}})
    ->ArgNames({"length", "window", "paragraph"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteWindowSpelling)
    ->ArgsProduct({{1'000'000}, {0, 1, 2}})
    ->ArgNames({"length", "window"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!Dictionaries().languages().contains(Italian)) {
        std::fputs("velmora-spelling-bench: hunspell-it is not installed\n", stderr);
        return 1;
    }
    return runBenchmarks(argc, argv);
}
