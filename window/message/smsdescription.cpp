#include "window/message/smsdescription.h"

#include <QChar>

#include <cstdint>

namespace {

bool showsAsItself(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return false;
    default:
        return true;
    }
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

QString characters(std::uint64_t n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" carattere") : QStringLiteral(" caratteri"));
}

QString partsAndEncoding(const velmora::SmsSummary &summary)
{
    QString out = QString::number(summary.parts);
    out += summary.encoding == velmora::SmsEncoding::Gsm7Bit ? u" SMS (GSM 7 bit)" : u" SMS (Unicode)";
    return out;
}

} // namespace

namespace {

QString smsLine(const velmora::SmsSummary &summary)
{
    if (summary.parts == 0)
        return QStringLiteral("Messaggio vuoto");
    return partsAndEncoding(summary) + QStringLiteral(", ancora ") + characters(summary.roomLeft);
}

QString nonGsmLines(const velmora::SmsSummary &summary, const std::optional<velmora::SmsSummary> &afterSwap)
{
    if (summary.nonGsm.empty())
        return {};
    QString out = QStringLiteral("\nCaratteri non GSM: ");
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
    if (afterSwap && afterSwap->parts != 0 && afterSwap->parts < summary.parts)
        out += QStringLiteral("\nCon \"Sostituisci i caratteri non GSM\": ") + partsAndEncoding(*afterSwap);
    return out;
}

} // namespace

QString describeSms(const velmora::SmsSummary &summary, const std::optional<velmora::SmsSummary> &afterSwap)
{
    return smsLine(summary) + nonGsmLines(summary, afterSwap);
}

QString describeParts(const velmora::PartsReport &parts)
{
    QString out;
    for (std::size_t j = 0; j < parts.openings.size(); ++j) {
        out += j == 0 ? QStringLiteral("Parte ") : QStringLiteral("; parte ");
        out += QString::number(j + 2) + QStringLiteral(" da «") + QString::fromStdU16String(parts.openings[j]) + u'»';
    }
    if (parts.moreParts)
        out += u"; …";
    if (parts.cut) {
        if (!out.isEmpty())
            out += u'\n';
        out += QStringLiteral("Con ") + characters(parts.cut->units) + QStringLiteral(" in meno alla fine: ") +
            QString::number(parts.cut->parts) + QStringLiteral(" SMS");
    }
    return out;
}

QString describeBand(const velmora::SlotReport &report)
{
    const QString limit = QString::number(report.limit);
    // Below the maximum the count is at most 32767; above it the excess is taken in 64 bits,
    // where a negative maximum only adds.
    const auto count = static_cast<std::uint64_t>(report.count);
    const auto wideLimit = static_cast<std::int64_t>(report.limit);
    switch (report.band) {
    case velmora::Band::Ample:
    case velmora::Band::Near:
    case velmora::Band::Last: {
        const auto left = static_cast<std::uint64_t>(wideLimit - static_cast<std::int64_t>(count));
        const QString lead = report.band == velmora::Band::Ample ? QStringLiteral("Entro il massimo di ")
            : report.band == velmora::Band::Near                 ? QStringLiteral("Vicino al massimo di ")
                                                                 : QStringLiteral("Quasi al massimo di ");
        return lead + limit + QStringLiteral(": ancora ") + characters(left) + u'.';
    }
    case velmora::Band::Over:
        break;
    }
    const std::uint64_t excess =
        wideLimit < 0 ? count + static_cast<std::uint64_t>(-wideLimit) : count - static_cast<std::uint64_t>(wideLimit);
    return QStringLiteral("Oltre il massimo di ") + limit + QStringLiteral(": ") + characters(excess) +
        QStringLiteral(" di troppo.");
}

QString describeCount(std::size_t count)
{
    return characters(count);
}

QString describeSlot(const velmora::SlotReport &report, bool countShortened)
{
    QString out = describeBand(report) + u'\n' + smsLine(report.sms);
    const QString parts = describeParts(report.parts);
    if (!parts.isEmpty())
        out += u'\n' + parts;
    out += nonGsmLines(report.sms, report.afterSwap);
    if (countShortened)
        out += QStringLiteral("\nCaratteri in tutto: ") + QString::number(report.count);
    return out;
}

QString describeChangedSlots(int changed)
{
    if (changed == 0)
        return QStringLiteral("Nessun messaggio cambiato.");
    if (changed == 1)
        return QStringLiteral("1 messaggio cambiato.");
    return QStringLiteral("%1 messaggi cambiati.").arg(changed);
}
