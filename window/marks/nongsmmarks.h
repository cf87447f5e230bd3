#pragma once

// The marks on a slot's characters outside the GSM alphabet, by the rule of the count box's
// tooltip: each such character gets an amber background, light under a dark text and dark
// under a light one, so that the desktop's text colour reads on it, and a dotted underline,
// so that the mark is not colour alone. A surrogate pair is one character, both of its units
// marked; a line break is GSM. The marks are drawn by the slot under its text (textmarks.h):
// they change no character, take no undo step and raise no change notification of the text.
// A paragraph that the slot's counts (text/slotcounts.h) know to be all GSM is not read.

#include "window/marks/textmarks.h"

#include <QTextBlock>

#include <vector>

class QPainter;
class QPalette;

class NonGsmMarks : public textmarks::Layer {
public:
    // For a text drawn in the palette's text colour on its base.
    static textmarks::Style style(const QPalette &palette);
    static bool marked(char16_t unit);
    // The marked runs of a block's text, in block positions.
    static std::vector<textmarks::Run> runsOf(const QTextBlock &block);

    void paintUnder(QPainter &painter, const textmarks::View &view) override;
};
