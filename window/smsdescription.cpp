#include "smsdescription.h"

#include <QChar>

#include <algorithm>
#include <iterator>

namespace {

bool showsAsItself(char32_t c)
{
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range hidden[] = {
        {0x0000, 0x001F}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x0300, 0x036F},
        {0x061C, 0x061C}, {0x1680, 0x1680}, {0x180E, 0x180E}, {0x1AB0, 0x1AFF},
        {0x1DC0, 0x1DFF}, {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x206F},
        {0x20D0, 0x20FF}, {0x3000, 0x3000}, {0xD800, 0xDFFF}, {0xFE00, 0xFE0F},
        {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xFFFE, 0xFFFF},
        {0xE0000, 0xE007F}, {0xE0100, 0xE01EF},
    };
    return std::none_of(std::begin(hidden), std::end(hidden),
                        [c](Range r) { return c >= r.first && c <= r.last; });
}

void appendCharacter(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(static_cast<char16_t>(c));
    }
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

QString describeSms(const velmora::SmsSummary &summary)
{
    if (summary.parts == 0)
        return QStringLiteral("Messaggio vuoto");
    QString out = QString::number(summary.parts);
    out += summary.encoding == velmora::SmsEncoding::Gsm7Bit ? u" SMS (GSM 7 bit), ancora " : u" SMS (Unicode), ancora ";
    out += QString::number(summary.roomLeft);
    out += summary.roomLeft == 1 ? u" carattere" : u" caratteri";
    if (summary.nonGsm.empty())
        return out;
    out += u"\nCaratteri non GSM: ";
    for (std::size_t j = 0; j < summary.nonGsm.size(); ++j) {
        const char32_t c = summary.nonGsm[j];
        if (j != 0)
            out += u", ";
        if (showsAsItself(c)) {
            appendCharacter(out, c);
            out += u' ';
        }
        out += codePoint(c);
    }
    if (summary.moreNonGsm)
        out += u", …";
    return out;
}
