#pragma once

// Form1 is the program's one window. It lays out the controls in code at fixed positions,
// implements velmora::Controls on them, and owns the velmora::Handlers that do the
// counting, blinking and clean-up. Each toolkit signal runs its handler, after which every
// count box settles on what the handler left it; the only handler the window keeps for
// itself is the close question, Form_QueryUnload.
//
// The other parts of window/:
//   messagearea.h     one slot's text area: its text as the logic reads it, the program's
//                     assignments as undo steps, its marks and its context menu;
//   countbox.h        one slot's count box: the count shown whole or in short, its colour,
//                     its words for the tooltip and a screen reader;
//   accessibility.h   what a screen reader is told beyond Qt's own: spoken lines, words
//                     worked out when read, the maximum read whole, the menu keys;
//   captionfit.h      the font size at which every fixed-size caption fits its control,
//                     and what a count box can show of its count;
//   keys.h            the keys the controls take as on the desktop;
//   fieldpaste.h      a paste into the maximum that brings no text, which changes nothing;
//   slotedits.h       the local edits by which an assignment changes a slot;
//   nongsmmarks.h     the marks on a slot's characters outside GSM, and its count of
//                     line separators;
//   partmarks.h       the marks where each SMS part after the first begins;
//   textmarks.h       how a kind of mark is drawn over a slot's painted text;
//   spelling.h        the Hunspell dictionaries and the checker that every slot shares;
//   slotspelling.h    one slot's words checked in short slices, and its misspelled runs;
//   spellingmarks.h   the red wave under a misspelled word;
//   spellingentries.h the spelling's entries in a slot's context menu;
//   smsdescription.h  the words of a count box's tooltip and accessible descriptions;
//   sessionend.h      a logout asked about once, the desktop's way: through its session
//                     service on D-Bus (sessionservice.h), or the close question through
//                     XSMP (Qt's, or xsmpclient.h's where Qt speaks none);
//   desktopsession.h  what the session offers, looked at before Qt starts;
//   platform.h        what differs between window systems (the task bar, the title-bar
//                     text colour, the quit after the close);
//   application.h     the QApplication, which says in one line what is missing where no
//                     display opens;
//   translation.h     Qt's own Italian texts, the slots' context menus among them;
//   main.cpp          the program: the window icon, then Form1 shown.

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
    // With the spelling dictionaries of `dictionaryFolder` in place of the desktop's.
    Form1(const QString &dictionaryFolder, QWidget *parent);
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
