#include "window/platform/captioncolour.h"

#include <cmath>

namespace {

// WCAG's relative luminance.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

} // namespace

namespace platform {

QColor captionBackground(const QColor &system)
{
    const double blackOnIt = (luminance(system) + 0.05) / 0.05;
    return blackOnIt >= 4.5 ? system : QColor(Qt::white);
}

} // namespace platform
