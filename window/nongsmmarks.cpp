#include "nongsmmarks.h"

#include "logic/sms.h"

#include <QChar>
#include <QColor>
#include <QString>
#include <QTextBlockUserData>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// A block's line separators, part of the document's total for as long as the block lives.
class BlockSeparators : public QTextBlockUserData {
public:
    BlockSeparators(std::shared_ptr<std::size_t> total, std::size_t count)
        : total_(std::move(total))
        , count_(count)
    {
        *total_ += count_;
    }
    ~BlockSeparators() override { *total_ -= count_; }

    void set(std::size_t count)
    {
        *total_ = *total_ - count_ + count;
        count_ = count;
    }

private:
    std::shared_ptr<std::size_t> total_;
    std::size_t count_;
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

textmarks::Style NonGsmMarks::style()
{
    // Light amber: black reads on it at about 15:1, and it stands out from a white and from
    // a dark background alike.
    return {QColor(0xFF, 0xD8, 0x8A), QColor(Qt::black), QColor(0xB0, 0x00, 0x00)};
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

void NonGsmMarks::paint(QPainter &painter, const textmarks::View &view) const
{
    textmarks::paint(painter, view, appendRuns, style());
}

// Every block that the change touched, as it now stands.
void NonGsmMarks::countBlocks(int position, int added)
{
    const QTextBlock last = document_->findBlock(position + added);
    for (QTextBlock block = document_->findBlock(position); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const auto separators = static_cast<std::size_t>(std::count(text.begin(), text.end(), QChar::LineSeparator));
        if (auto *known = static_cast<BlockSeparators *>(block.userData()))
            known->set(separators);
        else if (separators != 0)
            block.setUserData(new BlockSeparators(lineSeparators_, separators));
        if (block == last)
            break;
    }
}
