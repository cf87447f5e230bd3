#pragma once

// The marks on a slot's misspelled words: the desktop's red wavy underline in the underline
// band, no background, so that the text keeps its colour on any palette. Drawn under the text
// (textmarks.h), they change no character, take no undo step and raise no change of the text.

#include "window/marks/textmarks.h"

class QPainter;
class QPalette;
class SlotSpelling;

class SpellingMarks : public textmarks::Layer {
public:
    // The spelling outlives this.
    explicit SpellingMarks(const SlotSpelling &spelling);

    // A red that reads at 3:1 or more on the palette's base, dark on a light one and light on
    // a dark one.
    static textmarks::Style style(const QPalette &palette);

    void paintUnder(QPainter &painter, const textmarks::View &view) override;

private:
    const SlotSpelling &spelling_;
};
