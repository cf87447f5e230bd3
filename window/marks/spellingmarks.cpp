/*
 * Turns the spelling's runs from document positions into block positions, line by line, and has
 * textmarks::paint draw them as waves outside the selection.
 */
#include "window/marks/spellingmarks.h"

#include "window/spelling/slotspelling.h"

#include <QPalette>
#include <QTextBlock>

#include <algorithm>
#include <vector>

SpellingMarks::SpellingMarks(const SlotSpelling &spelling)
    : spelling_(spelling)
{
}

textmarks::Style SpellingMarks::style(const QPalette &palette)
{
    // About 6:1 on white and on a near-black base.
    const bool lightBase = textmarks::luminance(palette.color(QPalette::Base)) >= 0.18;
    return {Qt::transparent, lightBase ? QColor(0xC0, 0x00, 0x00) : QColor(0xFF, 0x6B, 0x6B),
            textmarks::Style::Underline::Wave, true};
}

void SpellingMarks::paintUnder(QPainter &painter, const textmarks::View &view)
{
    // The block being read, which the filter is asked about before its lines are.
    int blockStart = 0;
    int blockEnd = 0;
    // Asked of a block before its lines are, so blockStart is already this block's when find runs;
    // otherwise its runs would be offset wrongly.
    const auto holds = [&](const QTextBlock &block) {
        blockStart = block.position();
        blockEnd = blockStart + block.length() - 1;
        return !spelling_.marksIn(blockStart, blockEnd).empty();
    };
    const textmarks::RangeFinder find = [&](int start, int length, std::vector<textmarks::Run> &runs) {
        const int from = blockStart + start;
        const int to = from + length;
        // A word wrapped over two lines is cut to each: in a block at 100, the line from 120 to
        // 150 takes 145 to 155 as 45 to 50.
        for (const SlotSpelling::Run &run : spelling_.marksIn(from, to))
            runs.push_back({std::max(run.from, from) - blockStart, std::min(run.to, to) - blockStart});
    };
    textmarks::paint(painter, view, find, style(view.palette), holds);
}
