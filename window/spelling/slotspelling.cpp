#include "window/spelling/slotspelling.h"

#include "window/spelling/spellchecker.h"

#include "logic/words.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string_view>

namespace {

constexpr int Context = static_cast<int>(velmora::WordContext);
// The most that one step reads beyond its context, and how far around the caret comes first.
constexpr int Piece = 2048;
constexpr int AroundCaret = 1024;

std::u16string_view unitsOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace

SlotSpelling::SlotSpelling(QTextDocument *document, const SpellChecker *checker, QString startupText, QObject *parent)
    : QObject(parent)
    , document_(document)
    , checker_(checker)
    , startupText_(std::move(startupText))
{
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &SlotSpelling::work);
    // A document says what changed only once it has a layout, which a slot's edit gives it.
    document_->documentLayout();
    connect(document_, &QTextDocument::contentsChange, this, &SlotSpelling::contentsChange);
    connect(checker_, &SpellChecker::changed, this, &SlotSpelling::checkerChanged);
    startup_ = length() == startupText_.size() && document_->toPlainText() == startupText_;
    startWork();
}

int SlotSpelling::length() const
{
    return std::max(0, document_->characterCount() - 1);
}

bool SlotSpelling::active() const
{
    return checker_->isOpen() && checker_->isEnabled() && !startup_;
}

QString SlotSpelling::textOf(int from, int to) const
{
    QTextCursor cursor(document_);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

void SlotSpelling::contentsChange(int position, int removed, int added)
{
    const int end = position + removed;
    const int delta = added - removed;

    // The marks on words that the edit touched go; the others move with their text.
    const auto first =
        std::partition_point(runs_.begin(), runs_.end(), [position](const Run &r) { return r.to < position; });
    const auto last = std::partition_point(first, runs_.end(), [end](const Run &r) { return r.from <= end; });
    for (auto r = runs_.erase(first, last); r != runs_.end(); ++r) {
        r->from += delta;
        r->to += delta;
    }

    std::vector<Span> moved;
    moved.reserve(checked_.size() + 1);
    for (const Span &s : checked_) {
        if (s.to <= position) {
            moved.push_back(s);
            continue;
        }
        if (s.from < position)
            moved.push_back({s.from, position});
        if (s.to > end)
            moved.push_back({std::max(s.from, end) + delta, s.to + delta});
    }
    checked_ = std::move(moved);
    // With nothing shown, nothing is read: all within reach is taken back, to be checked once
    // the marks show again.
    const bool shown = active();
    unmarkChecked(shown ? reachOf(position, position + added) : Span{position - Context, position + added + Context});

    if (caret_ >= position && caret_ <= end) {
        caret_ = position + added;
        typing_ = shown && focused_ ? wordAround(caret_) : std::nullopt;
    } else {
        if (caret_ > end)
            caret_ += delta;
        typing_.reset();
    }

    startup_ = length() == startupText_.size() && document_->toPlainText() == startupText_;
    startWork();
}

void SlotSpelling::checkerChanged()
{
    checked_.clear();
    emit marksChanged(0, length());
    startWork();
}

void SlotSpelling::setCaret(int position)
{
    caret_ = position;
    if (typing_ && (position < typing_->from || position > typing_->to))
        stopTyping();
    startWork();
}

void SlotSpelling::setFocused(bool focused)
{
    focused_ = focused;
    if (!focused_ && typing_)
        stopTyping();
}

void SlotSpelling::stopTyping()
{
    const Span left = *typing_;
    typing_.reset();
    emit marksChanged(left.from, left.to);
}

void SlotSpelling::setView(int from, int to)
{
    view_ = {from, to};
    startWork();
}

std::vector<SlotSpelling::Run> SlotSpelling::marksIn(int from, int to) const
{
    std::vector<Run> marks;
    if (!active())
        return marks;
    auto r = std::partition_point(runs_.begin(), runs_.end(), [from](const Run &run) { return run.to <= from; });
    for (; r != runs_.end() && r->from < to; ++r) {
        if (!typing_ || r->to < typing_->from || r->from > typing_->to)
            marks.push_back(*r);
    }
    return marks;
}

std::optional<SlotSpelling::Run> SlotSpelling::markAt(int position) const
{
    const std::vector<Run> marks = marksIn(position - 1, position + 1);
    const auto at = std::find_if(marks.begin(), marks.end(),
                                 [position](const Run &r) { return r.from <= position && position <= r.to; });
    return at == marks.end() ? std::nullopt : std::optional<Run>(*at);
}

bool SlotSpelling::isIdle() const
{
    return !nextGap();
}

void SlotSpelling::startWork()
{
    if (!timer_.isActive() && nextGap())
        timer_.start();
}

void SlotSpelling::work()
{
    QElapsedTimer slice;
    slice.start();
    while (const std::optional<Span> gap = nextGap()) {
        checkPiece(*gap);
        if (slice.elapsed() >= SliceMilliseconds)
            return;
    }
    timer_.stop();
}

std::optional<SlotSpelling::Span> SlotSpelling::nextGap() const
{
    if (!active())
        return std::nullopt;
    if (caret_ >= 0) {
        if (auto gap = gapWithin(caret_ - AroundCaret, caret_ + AroundCaret))
            return gap;
    }
    if (auto gap = gapWithin(view_.from, view_.to))
        return gap;
    return gapWithin(0, length());
}

std::optional<SlotSpelling::Span> SlotSpelling::gapWithin(int from, int to) const
{
    from = std::max(from, 0);
    to = std::min(to, length());
    auto s =
        std::partition_point(checked_.begin(), checked_.end(), [from](const Span &span) { return span.to <= from; });
    while (from < to) {
        if (s == checked_.end() || s->from > from)
            return Span{from, std::min(to, s == checked_.end() ? to : s->from)};
        from = s->to;
        ++s;
    }
    return std::nullopt;
}

void SlotSpelling::checkPiece(Span gap)
{
    const int from = gap.from;
    const int to = std::min(gap.to, from + Piece);
    const int windowFrom = std::max(0, from - Context);
    const QString text = textOf(windowFrom, std::min(length(), to + Context));
    const std::u16string_view units = unitsOf(text);

    std::vector<Run> found;
    for (const velmora::Word &w : velmora::findWords(units)) {
        const int wordFrom = windowFrom + static_cast<int>(w.from);
        if (wordFrom < from || wordFrom >= to || !w.checked)
            continue;
        ++wordsChecked_;
        const QStringView word(text.constData() + w.from, static_cast<qsizetype>(w.to - w.from));
        if (!checker_->isCorrect(word, w.endsInApostrophe))
            found.push_back({wordFrom, windowFrom + static_cast<int>(w.to) - (w.endsInApostrophe ? 1 : 0)});
    }

    const auto first = std::partition_point(runs_.begin(), runs_.end(), [from](const Run &r) { return r.from < from; });
    const auto last = std::partition_point(first, runs_.end(), [to](const Run &r) { return r.from < to; });
    if (!std::equal(first, last, found.begin(), found.end())) {
        int changedFrom = to;
        int changedTo = from;
        for (const auto &range : {std::vector<Run>(first, last), found}) {
            if (!range.empty()) {
                changedFrom = std::min(changedFrom, range.front().from);
                changedTo = std::max(changedTo, range.back().to);
            }
        }
        runs_.insert(runs_.erase(first, last), found.begin(), found.end());
        emit marksChanged(changedFrom, changedTo);
    }
    markChecked({from, to});
}

void SlotSpelling::markChecked(Span span)
{
    auto s =
        std::partition_point(checked_.begin(), checked_.end(), [&span](const Span &c) { return c.to < span.from; });
    auto e = s;
    while (e != checked_.end() && e->from <= span.to) {
        span.from = std::min(span.from, e->from);
        span.to = std::max(span.to, e->to);
        ++e;
    }
    checked_.insert(checked_.erase(s, e), span);
}

void SlotSpelling::unmarkChecked(Span span)
{
    auto s =
        std::partition_point(checked_.begin(), checked_.end(), [&span](const Span &c) { return c.to <= span.from; });
    auto e = s;
    std::vector<Span> kept;
    while (e != checked_.end() && e->from < span.to) {
        if (e->from < span.from)
            kept.push_back({e->from, span.from});
        if (e->to > span.to)
            kept.push_back({span.to, e->to});
        ++e;
    }
    checked_.insert(checked_.erase(s, e), kept.begin(), kept.end());
}

SlotSpelling::Span SlotSpelling::reachOf(int from, int to) const
{
    // A character at a time: the first blank is mostly a few characters away, where a copy of
    // the whole context cost more than the rest of a key.
    const int before = std::max(0, from - Context);
    int start = from;
    while (start > before && !velmora::isBlank(document_->characterAt(start - 1).unicode()))
        --start;
    const int after = std::min(length(), to + Context);
    int end = to;
    while (end < after && !velmora::isBlank(document_->characterAt(end).unicode()))
        ++end;
    return {start, end};
}

std::optional<SlotSpelling::Span> SlotSpelling::wordAround(int position) const
{
    // Far enough for any word that may be marked.
    constexpr int Reach = static_cast<int>(velmora::MaxCheckedBytes) + 2;
    const int windowFrom = std::max(0, position - Reach);
    const QString text = textOf(windowFrom, std::min(length(), position + Reach));
    for (const velmora::Word &w : velmora::findWords(unitsOf(text))) {
        const int wordFrom = windowFrom + static_cast<int>(w.from);
        const int wordTo = windowFrom + static_cast<int>(w.to);
        if (wordFrom <= position && position <= wordTo)
            return Span{wordFrom, wordTo};
    }
    return std::nullopt;
}
