#include "window/marks/nongsmmarks.h"

#include "logic/sms.h"

#include <QChar>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QTextBlockUserData>
#include <QTextDocument>

#include <array>
#include <utility>

namespace {

// A block's line separators and marked units, part of the document's totals for as long as
// the block lives.
class BlockCounts : public QTextBlockUserData {
public:
    BlockCounts(std::shared_ptr<NonGsmMarks::Counts> totals, NonGsmMarks::Counts counts)
        : totals_(std::move(totals))
    {
        set(counts);
    }
    ~BlockCounts() override { set({}); }

    NonGsmMarks::Counts counts() const { return counts_; }

    void set(NonGsmMarks::Counts counts)
    {
        totals_->lineSeparators = totals_->lineSeparators - counts_.lineSeparators + counts.lineSeparators;
        totals_->markedUnits = totals_->markedUnits - counts_.markedUnits + counts.markedUnits;
        counts_ = counts;
    }

private:
    std::shared_ptr<NonGsmMarks::Counts> totals_;
    NonGsmMarks::Counts counts_;
};

void appendRuns(QStringView text, int start, std::vector<textmarks::Run> &runs)
{
    const qsizetype size = text.size();
    for (qsizetype j = 0; j < size;) {
        if (!NonGsmMarks::marked(text[j].unicode())) {
            ++j;
            continue;
        }
        const qsizetype from = j;
        while (j < size && NonGsmMarks::marked(text[j].unicode()))
            ++j;
        runs.push_back({start + static_cast<int>(from), start + static_cast<int>(j)});
    }
}

} // namespace

NonGsmMarks::NonGsmMarks(QTextDocument *document)
    : QObject(document)
    , document_(document)
{
    countBlocks(0, document->characterCount());
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { countBlocks(position, added); });
}

textmarks::Style NonGsmMarks::style(const QPalette &palette)
{
    // A dark text reads on light amber at about 15:1, a light one on dark amber at about 9:1;
    // the dots, brown or gold, at 5:1 and 6:1 on them. The spelling's wave is red.
    if (textmarks::luminance(palette.color(QPalette::Text)) < 0.4)
        return {QColor(0xFF, 0xD8, 0x8A), QColor(0x8A, 0x4B, 0x00), textmarks::Style::Underline::Dotted};
    return {QColor(0x5C, 0x43, 0x00), QColor(0xFF, 0xC8, 0x57), textmarks::Style::Underline::Dotted};
}

// A surrogate is never GSM, so both halves of a pair are marked, and a line separator is a
// line break that the slot holds as CR LF.
bool NonGsmMarks::marked(char16_t unit)
{
    return unit != QChar::LineSeparator && !velmora::isGsmCharacter(unit);
}

std::vector<textmarks::Run> NonGsmMarks::runsOf(const QTextBlock &block)
{
    std::vector<textmarks::Run> runs;
    appendRuns(block.text(), 0, runs);
    return runs;
}

// Every block break and line separator is one character in the document and two, CR LF, in
// the slot; the document counts one more character than it holds, its last block's end.
std::size_t NonGsmMarks::slotLength() const
{
    return static_cast<std::size_t>(document_->characterCount() - 1 + document_->blockCount() - 1) + lineSeparators();
}

void NonGsmMarks::paintUnder(QPainter &painter, const textmarks::View &view)
{
    // A paragraph of GSM characters alone, most of a draft, is not read.
    textmarks::paint(painter, view, appendRuns, style(view.palette), [](const QTextBlock &block) {
        const auto *known = static_cast<const BlockCounts *>(block.userData());
        return known && known->counts().markedUnits != 0;
    });
}

// Every block that the change touched, as it now stands. A command's change spans nearly
// every block of a draft: it reads them all in one copy of the text, where a copy of each
// block's text took a quarter of "No spazi doppi".
void NonGsmMarks::countBlocks(int position, int added)
{
    // Most of a text is ASCII, where a table answers at once.
    static const std::array<bool, 128> asciiMarked = [] {
        std::array<bool, 128> table{};
        for (char16_t unit = 0; unit < table.size(); ++unit)
            table[unit] = marked(unit);
        return table;
    }();
    const QString whole = added > 64 ? document_->toRawText() : QString();
    const QTextBlock last = document_->findBlock(position + added);
    for (QTextBlock block = document_->findBlock(position); block.isValid(); block = block.next()) {
        const QString own = whole.isNull() ? block.text() : QString();
        const QStringView text = whole.isNull() ? QStringView(own) : QStringView(whole).mid(block.position(), block.length() - 1);
        Counts counts;
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            if (unit < asciiMarked.size()) {
                counts.markedUnits += asciiMarked[unit];
                continue;
            }
            counts.lineSeparators += unit == QChar::LineSeparator;
            counts.markedUnits += marked(unit);
        }
        if (auto *known = static_cast<BlockCounts *>(block.userData()))
            known->set(counts);
        else if (counts.lineSeparators != 0 || counts.markedUnits != 0)
            block.setUserData(new BlockCounts(counts_, counts));
        if (block == last)
            break;
    }
}
