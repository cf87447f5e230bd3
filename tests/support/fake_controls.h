#pragma once

#include "logic/controls.h"
#include "logic/handlers.h"
#include "logic/report.h"
#include "slots.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::test {

// Whether FakeControls logs its operations: the tests read the log, the benchmarks and the
// fuzz targets would only pay for it.
enum class Logging { On, Off };

// Slots, maximum and count boxes as plain values. Setting a slot's text raises the change
// notification as the real window does, by default even when the text stays the same; with
// no handlers attached nothing is notified, which shows what a handler does by itself.
//
// With logging on, every operation is logged in order as "read i", "length i", "set i",
// "text2", "caption i", "colour i" (a colour write) or "limit i", so tests can check the
// order of what the handlers do.
class FakeControls : public Controls {
public:
    explicit FakeControls(Logging logging = Logging::On)
        : logging_(logging == Logging::On)
    {
    }

    std::array<SlotText, SlotCount> buffers;
    std::u16string text2 = u"160";
    std::array<std::u16string, SlotCount> captions;
    std::array<IndicatorColour, SlotCount> colours{Green, Green, Green, Green};
    std::array<SlotReport, SlotCount> reports;
    Handlers *handlers = nullptr;
    // False skips an assignment that changes nothing, as the real window does.
    bool notifyUnchanged = true;
    mutable std::vector<std::string> log;

    SlotText bufferText(SlotIndex i) const override
    {
        note("read", i);
        return buffers[at(i)];
    }
    std::size_t bufferLength(SlotIndex i) const override
    {
        note("length", i);
        return buffers[at(i)].size();
    }
    void setBufferText(SlotIndex i, std::u16string_view text) override
    {
        note("set", i);
        if (!notifyUnchanged && buffers[at(i)] == text)
            return;
        buffers[at(i)] = text;
        if (handlers)
            handlers->Buffer_Change(i);
    }
    std::u16string text2Text() const override
    {
        if (logging_)
            log.emplace_back("text2");
        return text2;
    }
    void setLabel1Caption(SlotIndex i, const std::u16string &caption) override
    {
        note("caption", i);
        captions[at(i)] = caption;
    }
    void setLabel1BackColor(SlotIndex i, IndicatorColour colour) override
    {
        note("colour", i);
        colours[at(i)] = colour;
    }
    IndicatorColour label1BackColor(SlotIndex i) const override { return colours[at(i)]; }
    // Each limit with the words it gives the slot's text, as a window works them out while a
    // screen reader listens.
    void setLabel1Limit(SlotIndex i, std::int16_t limit) override
    {
        note("limit", i);
        reports[at(i)] = slotReport(limit, buffers[at(i)]);
    }

    // The logged operations of one kind, in order.
    std::vector<std::string> logOf(std::string_view kind) const
    {
        std::vector<std::string> picked;
        for (const std::string &entry : log) {
            if (entry.starts_with(kind))
                picked.push_back(entry);
        }
        return picked;
    }

private:
    void note(const char *what, SlotIndex i) const
    {
        if (logging_)
            log.push_back(std::string(what) + ' ' + std::to_string(i));
    }

    bool logging_;
};

// The handlers wired to a fake window, as the real window wires them.
struct FakeWindow {
    FakeControls controls;
    Handlers handlers{controls};

    explicit FakeWindow(Logging logging = Logging::On)
        : controls(logging)
    {
        controls.handlers = &handlers;
    }
    FakeWindow(const FakeWindow &) = delete;
    FakeWindow &operator=(const FakeWindow &) = delete;

    Flag overLimit(SlotIndex i) const { return handlers.module1().OverLimit[at(i)]; }
};

} // namespace velmora::test
