#pragma once

#include "controls.h"
#include "sms.h"
#include "types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Where a count falls against the maximum: up to Limit - 30 green, up to Limit - 10
// yellow, up to Limit steady red, beyond it blinking. Computed on the true length in a
// wide type, so a slot longer than 32767 characters is over every maximum and the
// thresholds Limit - 10 and Limit - 30 can never overflow.
enum class Band { Ample, Near, Last, Over };
Band bandOf(std::size_t count, std::int16_t limit);

std::u16string decimalCaption(std::size_t count);

// What one evaluation of a slot finds: the true length, the maximum it was measured against
// and the band it falls in.
struct CountReport {
    std::size_t count = 0;
    std::int16_t limit = 0;
    Band band = Band::Ample;

    friend bool operator==(const CountReport &, const CountReport &) = default;
};

// All that the words of a count box and its slot say: the evaluation's findings, what the
// text makes as SMS, and what it would make once "Sostituisci i caratteri non GSM" had
// replaced its look-alikes; the latter given only for a slot of more than one SMS that holds
// some.
struct SlotReport {
    std::size_t count = 0;
    std::int16_t limit = 0;
    Band band = Band::Ample;
    SmsSummary sms;
    std::optional<SmsSummary> afterSwap;

    friend bool operator==(const SlotReport &, const SlotReport &) = default;
};
SlotReport slotReport(const CountReport &count, std::u16string_view text);

// The event handlers of the message checks, named after the control and event that run
// them. They reach the window only through Controls.
class Handlers {
public:
    explicit Handlers(Controls &controls);

    void Form_Load();
    void Buffer_Change(SlotIndex Index);
    void Text2_Change();
    void Timer1_Timer();
    void Command1_Click();
    void Command2_Click();
    // The slot's context-menu entry "Sostituisci i caratteri non GSM".
    void Sostituisci_Click(SlotIndex Index);

    const Module1 &module1() const { return module1_; }

private:
    void evaluate(SlotIndex Index, std::size_t count, bool report);
    template <typename Changes, typename Rule>
    void cleanUpEverySlot(Changes changes, Rule rule);

    // The slot a command is rewriting and the text it has just assigned to it, which the
    // evaluations that the assignment raises take instead of reading the slot again; and
    // whether such an evaluation still has to report the slot to the count box.
    struct Rewrite {
        SlotIndex index;
        std::u16string_view text;
        bool report;
    };

    Controls &controls_;
    Module1 module1_;
    std::optional<Rewrite> rewrite_;
};

} // namespace velmora
