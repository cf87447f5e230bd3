#include "window/text/slottext.h"

#include <QChar>
#include <QString>
#include <QTextDocument>

velmora::SlotText slotTextOf(const QTextDocument &document)
{
    // toPlainText() would also turn no-break spaces into blanks.
    const QString raw = document.toRawText();
    const auto *chars = reinterpret_cast<const char16_t *>(raw.utf16());
    const auto size = static_cast<std::size_t>(raw.size());
    velmora::SlotText text;
    text.reserve(size + static_cast<std::size_t>(document.blockCount()));
    // The runs between line breaks go across whole; this runs on every keystroke.
    std::size_t runStart = 0;
    for (std::size_t j = 0; j < size; ++j) {
        if (chars[j] == QChar::ParagraphSeparator || chars[j] == QChar::LineSeparator) {
            text.append(chars + runStart, j - runStart);
            text += u"\r\n";
            runStart = j + 1;
        }
    }
    text.append(chars + runStart, size - runStart);
    return text;
}
