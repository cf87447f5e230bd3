#include "window/marks/partstarts.h"

#include "logic/parts.h"

#include <QChar>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

PartStarts::PartStarts(const QTextDocument &document)
    : document_(document)
{
}

// A start depends on the characters before it and on its own, whose width the unit after a
// high surrogate decides.
void PartStarts::changedFrom(int from)
{
    const auto kept = std::lower_bound(starts_.begin(), starts_.end(), from,
                                       [](const Start &start, int at) { return start.position < at; });
    starts_.erase(kept, starts_.end());
    found_ = std::min(found_, from);
}

void PartStarts::setEncoding(velmora::SmsEncoding encoding)
{
    if (encoding == encoding_)
        return;
    encoding_ = encoding;
    starts_.clear();
    found_ = 0;
}

// From the last start found, where its part is empty.
void PartStarts::findUpTo(int end)
{
    if (found_ >= end)
        return;
    const QTextDocument *document = &document_;
    const Start resume = starts_.empty() ? Start{0, false} : starts_.back();
    velmora::PartFill fill(encoding_, starts_.size() + 1);
    const auto add = [&](std::size_t width, Start at) {
        if (fill.add(width))
            starts_.push_back(at);
    };
    const auto lineBreak = [&](int position) {
        add(1, {position, false});
        add(1, {position, true});
    };

    int position = resume.position;
    if (resume.atLf) {
        add(1, resume);
        ++position;
    }
    // A high surrogate waits for the unit after it, which may make it a pair. In UCS-2 every
    // other unit is one, in GSM 7 bit the small letters are.
    const bool ucs2 = encoding_ == velmora::SmsEncoding::Ucs2;
    int pendingHigh = -1;
    const auto flush = [&] {
        if (pendingHigh >= 0)
            add(1, {pendingHigh, false});
        pendingHigh = -1;
    };
    const auto unit = [&](int at, char16_t c) {
        if (pendingHigh >= 0) {
            if (isLowSurrogate(c)) {
                add(2, {pendingHigh, false});
                pendingHigh = -1;
                return;
            }
            flush();
        }
        if (c == QChar::LineSeparator)
            lineBreak(at);
        else if (ucs2 && isHighSurrogate(c))
            pendingHigh = at;
        else
            add(ucs2 || (c >= u'a' && c <= u'z') ? 1 : velmora::gsmSeptetsOf(c), {at, false});
    };

    // Positions are counted along, as asking a block or fragment for its own walks the
    // document's tree.
    QTextBlock block = document->findBlock(position);
    for (int blockStart = block.position(); block.isValid(); blockStart += block.length(), block = block.next()) {
        int first = blockStart;
        for (auto fragments = block.begin(); !fragments.atEnd(); ++fragments) {
            const QTextFragment fragment = fragments.fragment();
            const int length = fragment.length();
            first += length;
            if (first <= position)
                continue;
            first -= length;
            const QString text = fragment.text();
            for (int k = std::max(0, position - first); k < text.size(); ++k) {
                // A long paragraph is read no further than the view shows.
                if (first + k >= end && pendingHigh < 0) {
                    found_ = first + k;
                    return;
                }
                unit(first + k, text[k].unicode());
            }
            first += length;
        }
        flush();
        const int breakAt = blockStart + block.length() - 1;
        if (block.next().isValid())
            lineBreak(breakAt);
        found_ = breakAt + 1;
        if (found_ >= end)
            return;
        position = found_;
    }
}
