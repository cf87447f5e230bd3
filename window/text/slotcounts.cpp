#include "window/text/slotcounts.h"

#include "logic/sms.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

#include <array>
#include <utility>

namespace {

// A block's line separators and units outside GSM, part of the document's totals for as long
// as the block lives.
class BlockCounts : public QTextBlockUserData {
public:
    BlockCounts(std::shared_ptr<SlotCounts::Counts> totals, SlotCounts::Counts counts)
        : totals_(std::move(totals))
    {
        set(counts);
    }
    ~BlockCounts() override { set({}); }

    SlotCounts::Counts counts() const { return counts_; }

    void set(SlotCounts::Counts counts)
    {
        totals_->lineSeparators = totals_->lineSeparators - counts_.lineSeparators + counts.lineSeparators;
        totals_->outsideGsm = totals_->outsideGsm - counts_.outsideGsm + counts.outsideGsm;
        counts_ = counts;
    }

private:
    std::shared_ptr<SlotCounts::Counts> totals_;
    SlotCounts::Counts counts_;
};

} // namespace

SlotCounts::SlotCounts(QTextDocument *document)
    : QObject(document)
    , document_(document)
{
    countBlocks(0, document->characterCount());
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { countBlocks(position, added); });
}

bool SlotCounts::outsideGsm(char16_t unit)
{
    return unit != QChar::LineSeparator && !velmora::isGsmCharacter(unit);
}

bool SlotCounts::outsideGsm(const QTextBlock &block)
{
    const auto *known = static_cast<const BlockCounts *>(block.userData());
    return known && known->counts().outsideGsm != 0;
}

// Every block break and line separator is one character in the document and two, CR LF, in
// the slot; the document counts one more character than it holds, its last block's end.
std::size_t SlotCounts::slotLength() const
{
    return static_cast<std::size_t>(document_->characterCount() - 1 + document_->blockCount() - 1) + lineSeparators();
}

// Every block that the change touched, as it now stands. A command's change spans nearly
// every block of a draft: it reads them all in one copy of the text, where a copy of each
// block's text took a quarter of "No spazi doppi".
void SlotCounts::countBlocks(int position, int added)
{
    // Most of a text is ASCII, where a table answers at once.
    static const std::array<bool, 128> asciiOutside = [] {
        std::array<bool, 128> table{};
        for (char16_t unit = 0; unit < table.size(); ++unit)
            table[unit] = outsideGsm(unit);
        return table;
    }();
    const QString whole = added > 64 ? document_->toRawText() : QString();
    const QTextBlock last = document_->findBlock(position + added);
    for (QTextBlock block = document_->findBlock(position); block.isValid(); block = block.next()) {
        const QString own = whole.isNull() ? block.text() : QString();
        const QStringView text =
            whole.isNull() ? QStringView(own) : QStringView(whole).mid(block.position(), block.length() - 1);
        Counts counts;
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            if (unit < asciiOutside.size()) {
                counts.outsideGsm += asciiOutside[unit];
                continue;
            }
            counts.lineSeparators += unit == QChar::LineSeparator;
            counts.outsideGsm += outsideGsm(unit);
        }
        if (auto *known = static_cast<BlockCounts *>(block.userData()))
            known->set(counts);
        else if (counts.lineSeparators != 0 || counts.outsideGsm != 0)
            block.setUserData(new BlockCounts(counts_, counts));
        if (block == last)
            break;
    }
}
