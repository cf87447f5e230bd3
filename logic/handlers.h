#pragma once

#include "controls.h"
#include "types.h"

#include <cstddef>

namespace velmora {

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
    // The slot's context-menu entry "Dividi nei messaggi seguenti".
    void Dividi_Click(SlotIndex Index);

    const Module1 &module1() const { return module1_; }

private:
    template <typename Rule>
    void cleanUpEverySlot(Rule rule);

    Controls &controls_;
    Module1 module1_;
};

} // namespace velmora
