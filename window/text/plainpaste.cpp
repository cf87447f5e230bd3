/*
 * Tells "no text to paste" apart from text, so callers never get an empty string.
 */
#include "window/text/plainpaste.h"

#include <QMimeData>

std::optional<QString> pastedText(const QMimeData *source)
{
    if (!source || !source->hasText())
        return std::nullopt;
    QString text = source->text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
