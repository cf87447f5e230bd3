#include "nongsmmarks.h"

#include "logic/sms.h"

#include <QChar>
#include <QColor>
#include <QTextBlockUserData>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// A unit of a block's text: a surrogate is never GSM, so both halves of a pair are marked,
// and a line separator is a line break that the slot holds as CR LF.
bool marked(char16_t unit)
{
    return unit != QChar::LineSeparator && !velmora::isGsmCharacter(unit);
}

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

} // namespace

NonGsmMarks::NonGsmMarks(QTextDocument *document)
    : QSyntaxHighlighter(document)
    , format_(markFormat())
{
    Q_ASSERT(document->isEmpty());
}

QTextCharFormat NonGsmMarks::markFormat()
{
    // Light amber: black reads on it at about 15:1, and it stands out from a white and from
    // a dark background alike.
    QTextCharFormat format;
    format.setBackground(QColor(0xFF, 0xD8, 0x8A));
    format.setForeground(QColor(Qt::black));
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(0xB0, 0x00, 0x00));
    return format;
}

void NonGsmMarks::highlightBlock(const QString &text)
{
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    for (qsizetype j = 0; j < size;) {
        if (!marked(units[j].unicode())) {
            ++j;
            continue;
        }
        const qsizetype start = j;
        while (j < size && marked(units[j].unicode()))
            ++j;
        setFormat(static_cast<int>(start), static_cast<int>(j - start), format_);
    }

    const auto separators = static_cast<std::size_t>(std::count(text.begin(), text.end(), QChar::LineSeparator));
    if (auto *known = static_cast<BlockSeparators *>(currentBlockUserData()))
        known->set(separators);
    else if (separators != 0)
        setCurrentBlockUserData(new BlockSeparators(lineSeparators_, separators));
}
