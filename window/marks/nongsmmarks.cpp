#include "window/marks/nongsmmarks.h"

#include "window/text/slotcounts.h"

#include <QColor>
#include <QPalette>
#include <QString>

namespace {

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

textmarks::Style NonGsmMarks::style(const QPalette &palette)
{
    // A dark text reads on light amber at about 15:1, a light one on dark amber at about 9:1;
    // the dots, brown or gold, at 5:1 and 6:1 on them. The spelling's wave is red.
    if (textmarks::luminance(palette.color(QPalette::Text)) < 0.4)
        return {QColor(0xFF, 0xD8, 0x8A), QColor(0x8A, 0x4B, 0x00), textmarks::Style::Underline::Dotted};
    return {QColor(0x5C, 0x43, 0x00), QColor(0xFF, 0xC8, 0x57), textmarks::Style::Underline::Dotted};
}

bool NonGsmMarks::marked(char16_t unit)
{
    return SlotCounts::outsideGsm(unit);
}

std::vector<textmarks::Run> NonGsmMarks::runsOf(const QTextBlock &block)
{
    std::vector<textmarks::Run> runs;
    appendRuns(block.text(), 0, runs);
    return runs;
}

void NonGsmMarks::paintUnder(QPainter &painter, const textmarks::View &view)
{
    // A paragraph of GSM characters alone, most of a draft, is not read.
    textmarks::paint(painter, view, appendRuns, style(view.palette),
                     [](const QTextBlock &block) { return SlotCounts::outsideGsm(block); });
}
