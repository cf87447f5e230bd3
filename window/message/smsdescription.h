#pragma once

#include "logic/report.h"
#include "logic/sms.h"

#include <QString>

#include <cstddef>
#include <optional>

// The SMS lines of the count box's tooltip and accessible description:
//   "Messaggio vuoto" for no parts;
//   "1 SMS (GSM 7 bit), ancora 18 caratteri" ("ancora 1 carattere" for one);
//   "3 SMS (Unicode), ancora 51 caratteri" then "\n" and
//   "Caratteri non GSM: È U+00C8, “ U+201C", the entries joined by ", " and, when more
//   than velmora::MaxListedNonGsm were found, ended by ", …".
// Then, when afterSwap says the look-alikes replaced would make fewer SMS, and at least one,
// "\nCon \"Sostituisci i caratteri non GSM\": 1 SMS (GSM 7 bit)" (or "(Unicode)").
// Code points are U+ and at least four upper-case hex digits. A character that would not
// show as itself is listed by its code point alone, judged by its Unicode category as Qt
// has it: a non-spacing or enclosing mark (the variation selectors are non-spacing marks),
// a format or control character, a space, line or paragraph separator other than the
// blank, a private-use, surrogate or unassigned code point.
QString describeSms(const velmora::SmsSummary &summary,
                    const std::optional<velmora::SmsSummary> &afterSwap = std::nullopt);

// Where the parts of a text of more than one SMS begin, and what would save one:
//   "Parte 2 da «alle otto ci»; parte 3 da «Giulia porta»", each part after the first by
//   its number and how it begins, at most velmora::MaxNamedParts, ended by "; …" when more
//   follow; then, on a line of its own, "Con 6 caratteri in meno alla fine: 1 SMS"
//   ("Con 1 carattere" for one). Empty for a text of one SMS or none.
QString describeParts(const velmora::PartsReport &parts);

// How the count stands against the maximum L in force, for a count n:
//   "Entro il massimo di L: ancora R caratteri." (green),
//   "Vicino al massimo di L: ancora R caratteri." (yellow),
//   "Quasi al massimo di L: ancora R caratteri." (steady red),
//   "Oltre il massimo di L: E caratteri di troppo." (over it),
// with R = L - n, E = n - L, and "1 carattere" for one.
QString describeBand(const velmora::SlotReport &report);

// A count in words: "150 caratteri", "1 carattere".
QString describeCount(std::size_t count);

// The count box's tooltip and accessible description, and the slot's description: the band
// line, then the SMS lines with the lines on the parts after the first of them; where the box shows its count
// shortened, then also
// "\nCaratteri in tutto: N".
QString describeSlot(const velmora::SlotReport &report, bool countShortened = false);

// What "Refresh" and "No spazi doppi" say they did: "Nessun messaggio cambiato.",
// "1 messaggio cambiato." or "N messaggi cambiati.".
QString describeChangedSlots(int changed);
