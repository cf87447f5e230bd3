#pragma once

// Form1 is the program's one window. It builds the controls in code at fixed positions,
// implements velmora::Controls on them, and owns the velmora::Handlers that do the
// counting, blinking and clean-up. Each toolkit signal runs its handler, after which the
// window shows the last colour the handler gave each count box; the only handler the
// window keeps for itself is the close question, Form_QueryUnload.
//
// The other parts of window/:
//   captionfit.h      the font size at which every fixed-size caption fits its control,
//                     and what a count box can show of its count;
//   keys.h            the keys the controls take as on the desktop;
//   slotedits.h       the local edits by which the program's assignments change a slot,
//                     each one undo step;
//   nongsmmarks.h     the marks on a slot's characters outside GSM, and its count of
//                     line separators;
//   smsdescription.h  the words of a count box's tooltip and accessible descriptions;
//   platform.h        what differs between window systems (the task bar, the title-bar
//                     text colour, the quit after the close);
//   application.h     the QApplication, which says in one line what is missing where no
//                     display opens;
//   translation.h     Qt's own Italian texts, the slots' context menus among them, to
//                     which Form1 adds the look-alike swap;
//   main.cpp          the program: the window icon, then Form1 shown.

#include "logic/controls.h"
#include "logic/handlers.h"
#include "logic/types.h"

#include <QAccessible>
#include <QFont>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

class QCloseEvent;
class QEvent;
class NonGsmMarks;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QShowEvent;
class QTimer;

class Form1 : public QWidget, private velmora::Controls, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // Runs the close question and leaves the answer in the box's clicked button. The
    // default runs it modally; tests answer it without a nested event loop.
    using QuestionRunner = std::function<void(QMessageBox &)>;

    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    const velmora::Module1 &module1() const { return handlers_.module1(); }
    void setQuestionRunner(QuestionRunner runner);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setUpWindow();
    void createControls();
    void fitFont();
    void showCount(velmora::SlotIndex index);
    void wordsChanged(velmora::SlotIndex index);
    void describeCount(velmora::SlotIndex index);
    void accessibilityActiveChanged(bool active) override;
    void setFocusOrder();
    void connectEvents();

    // Runs a handler, then shows the colours it wrote.
    template <typename Handler>
    void handle(Handler handler)
    {
        handler();
        showColours();
    }
    void showColours();

    void Form_QueryUnload(velmora::Flag &Cancel, int UnloadMode);
    void showBufferMenu(velmora::SlotIndex index, const QPoint &position);

    velmora::SlotText bufferText(velmora::SlotIndex index) const override;
    std::size_t bufferLength(velmora::SlotIndex index) const override;
    void setBufferText(velmora::SlotIndex index, std::u16string_view text) override;
    void beginBufferRewrite(velmora::SlotIndex index) override;
    void endBufferRewrite(velmora::SlotIndex index) override;
    std::u16string text2Text() const override;
    void setLabel1Caption(velmora::SlotIndex index, const std::u16string &caption) override;
    void setLabel1BackColor(velmora::SlotIndex index, velmora::IndicatorColour colour) override;
    velmora::IndicatorColour label1BackColor(velmora::SlotIndex index) const override;
    void setLabel1Report(velmora::SlotIndex index, const velmora::CountReport &report) override;

    // Per slot, whether a rewrite is open and whether it has edited the slot yet.
    enum class Rewrite { None, Open, Edited };
    std::array<Rewrite, velmora::SlotCount> rewrites_{};

    velmora::Handlers handlers_{*this};
    QuestionRunner questionRunner_;
    // The size that the fixed-size captions share; empty where the desktop's own fits.
    QFont captionFont_;
    // Each count box's full count as the logic wrote it, its last report, and whether its
    // tooltip and descriptions say what they now should.
    std::array<QString, velmora::SlotCount> counts_;
    std::array<velmora::CountReport, velmora::SlotCount> reports_{};
    std::array<bool, velmora::SlotCount> described_{};
    // The colour each box was last given, until the handler that gave it is done.
    std::array<std::optional<velmora::IndicatorColour>, velmora::SlotCount> colours_{};
    // What the platform said of a screen reader at the start, then what it has announced.
    bool screenReader_ = QAccessible::isActive();

    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text2 = nullptr;
    std::array<QLabel *, velmora::SlotCount> carLabels_{};
    std::array<QLabel *, velmora::SlotCount> Label1{};
    std::array<QPlainTextEdit *, velmora::SlotCount> Buffer{};
    std::array<NonGsmMarks *, velmora::SlotCount> marks_{};
    QTimer *Timer1 = nullptr;
};
