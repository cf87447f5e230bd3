#pragma once

#include "window/marks/textmarks.h"

#include <QWidget>

#include <vector>

class QPaintEvent;

// The strip beside a slot's text where its layers draw what would hide the letters it marks
// in the text: the part marks' numbers. It is part of the text box, in the box's colour.
class MarksStrip : public QWidget {
public:
    // `layers` and `textBox`, the widget whose colours the strip takes, outlive it.
    MarksStrip(const std::vector<textmarks::Layer *> &layers, const QWidget &textBox, QWidget *parent);

    // The text was painted, which is when the marks its paint drew are known: a strip that
    // would look the same is not painted again, which would also paint the window under it.
    void textPainted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const std::vector<textmarks::Layer *> &layers_;
    const QWidget &textBox_;
};
