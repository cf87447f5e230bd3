#pragma once

// Form1 is the program's one window. It lays out the controls in code at fixed positions,
// implements velmora::Controls on them, and owns the velmora::Handlers that do the
// counting, blinking and clean-up. Each toolkit signal runs its handler, after which every
// count box settles on what the handler left it; the only handler the window keeps for
// itself is the close question, Form_QueryUnload.

#include "logic/controls.h"
#include "logic/handlers.h"
#include "logic/types.h"

#include <QFont>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace accessibility {
class Announcer;
}
namespace desktopsession {
struct Start;
}
class CountBox;
class Dictionaries;
class MessageArea;
class QCloseEvent;
class QEvent;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPaintEvent;
class QPushButton;
class SessionEnd;
class SpellChecker;
class SpellingEntries;
class QShowEvent;
class QTimer;

class Form1 : public QWidget, private velmora::Controls {
    Q_OBJECT

public:
    // Runs the close question and leaves the answer in the box's clicked button. The
    // default runs it modally; tests answer it without a nested event loop.
    using QuestionRunner = std::function<void(QMessageBox &)>;

    explicit Form1(QWidget *parent = nullptr);
    // With the spelling dictionaries of `dictionaryFolders` in place of the desktop's.
    Form1(const QStringList &dictionaryFolders, QWidget *parent);
    ~Form1() override;

    const velmora::Module1 &module1() const { return handlers_.module1(); }
    void setQuestionRunner(QuestionRunner runner);
    // Asks at a logout the way the desktop's session, as found at start-up, has.
    void followSession(const desktopsession::Start &session);

signals:
    // Once, when the window stands on screen after its first paint: for what start-up need
    // not wait for.
    void firstShown();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The first is followed by firstShown.
    void paintEvent(QPaintEvent *event) override;

private:
    // One message slot's controls: its "Car." caption, its count box and its text area.
    struct Slot {
        QLabel *caption = nullptr;
        CountBox *Label1 = nullptr;
        MessageArea *Buffer = nullptr;
    };

    void setUpWindow();
    void createControls();
    void fitFont();
    void setFocusOrder();
    void connectEvents();
    void checkSpelling();
    void openDictionary();

    // Runs a handler, then lets every count box settle on what it was given.
    template <typename Handler>
    void handle(Handler handler);
    // The same for a command, whose assignments to a slot make one step of its undo history;
    // "Refresh" and "No spazi doppi" then say how many slots they changed.
    enum class SayChanged { No, Yes };
    template <typename Command>
    void runCommand(Command command, SayChanged say = SayChanged::No);
    // What the handler left in every count box; a screen reader hears the band of the slot
    // being edited when it changes.
    void settle();

    void Form_QueryUnload(velmora::Flag &Cancel, int UnloadMode);

    velmora::SlotText bufferText(velmora::SlotIndex index) const override;
    std::size_t bufferLength(velmora::SlotIndex index) const override;
    void setBufferText(velmora::SlotIndex index, std::u16string_view text) override;
    std::u16string text2Text() const override;
    void setLabel1Caption(velmora::SlotIndex index, const std::u16string &caption) override;
    void setLabel1BackColor(velmora::SlotIndex index, velmora::IndicatorColour colour) override;
    velmora::IndicatorColour label1BackColor(velmora::SlotIndex index) const override;
    void setLabel1Limit(velmora::SlotIndex index, std::int16_t limit) override;

    const Slot &slot(velmora::SlotIndex index) const { return slots_[static_cast<std::size_t>(index)]; }

    velmora::Handlers handlers_{*this};
    QuestionRunner questionRunner_;

    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text2 = nullptr;
    std::array<Slot, velmora::SlotCount> slots_{};
    QTimer *Timer1 = nullptr;
    accessibility::Announcer *announcer_ = nullptr;
    SessionEnd *sessionEnd_ = nullptr;
    std::unique_ptr<Dictionaries> dictionaries_;
    // Shared by every slot; a child made after the slots, so that it goes after them.
    SpellChecker *spellChecker_ = nullptr;
    std::unique_ptr<SpellingEntries> spellingEntries_;
    bool shown_ = false;
    // The slot that has the focus, or last had it.
    const MessageArea *editing_ = nullptr;
};
