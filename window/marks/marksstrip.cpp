#include "window/marks/marksstrip.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

MarksStrip::MarksStrip(const std::vector<textmarks::Layer *> &layers, const QWidget &textBox, QWidget *parent)
    : QWidget(parent)
    , layers_(layers)
    , textBox_(textBox)
{
    setObjectName(QStringLiteral("PartNumbers"));
}

void MarksStrip::textPainted()
{
    const QSize strip = size();
    if (std::any_of(layers_.begin(), layers_.end(),
                    [strip](textmarks::Layer *layer) { return layer->besideChanged(strip); }))
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void MarksStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), textBox_.palette().color(QPalette::Base));
    for (textmarks::Layer *layer : layers_)
        layer->paintBeside(painter, size());
}
