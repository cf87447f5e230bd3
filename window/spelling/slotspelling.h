#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>
#include <vector>

class QTextDocument;
class SpellChecker;

// The spelling of one slot, checked a word at a time and each word once until it changes.
//
// What is checked is held as ranges of document positions, and the misspelled words found
// in them as runs; an edit moves both with the text after it and takes back only the words
// whose fate it can change: its own and those in its run of non-blanks, within
// logic/words.h's WordContext of it.
// The rest waits for a short slice of the main thread: the words around the caret and in
// view first, then the rest of the slot while the program is idle. A slot that holds just
// its start-up text is not checked, and the word that the caret is still typing is not marked
// until the caret leaves it or the slot loses the focus.
class SlotSpelling : public QObject {
    Q_OBJECT

public:
    // A misspelled word's mark: its range, less an apostrophe that may close a quotation.
    struct Run {
        int from;
        int to;
        friend bool operator==(const Run &, const Run &) = default;
    };

    // `startupText` is the slot's start-up text as the document holds it (one line break a
    // paragraph). The checker is shared by every slot and outlives this.
    SlotSpelling(QTextDocument *document, const SpellChecker *checker, QString startupText, QObject *parent = nullptr);

    // Where the caret is; moving it out of the word it typed lets that word be marked.
    void setCaret(int position);
    // Whether the slot has the focus, without which no word is being typed: losing it lets the
    // word just typed be marked.
    void setFocused(bool focused);
    // The positions in view, checked next after the caret's surroundings.
    void setView(int from, int to);

    // The marks to draw between `from` and `to`, sorted.
    std::vector<Run> marksIn(int from, int to) const;
    // The mark on the word at `position` (in it or just after it), for the context menu.
    std::optional<Run> markAt(int position) const;

    // The slot's text from `from` to `to`, a paragraph break as U+2029.
    QString textOf(int from, int to) const;

    // Whether every word of the slot has been checked, or nothing is to be checked now.
    bool isIdle() const;
    // How many words have been checked since this was made, each check of a word counted.
    long long wordsChecked() const { return wordsChecked_; }

    // The longest that one slice runs before it yields to the event loop.
    static constexpr int SliceMilliseconds = 4;

signals:
    // The marks between `from` and `to` changed.
    void marksChanged(int from, int to);

private:
    struct Span {
        int from;
        int to;
    };

    void contentsChange(int position, int removed, int added);
    void checkerChanged();
    void work();
    void checkPiece(Span gap);
    std::optional<Span> nextGap() const;
    std::optional<Span> gapWithin(int from, int to) const;
    void markChecked(Span span);
    void unmarkChecked(Span span);
    // The text whose words an edit that left [from, to) may have changed: its own, and its
    // runs of non-blanks either side, within logic/words.h's WordContext.
    Span reachOf(int from, int to) const;
    std::optional<Span> wordAround(int position) const;
    int length() const;
    bool active() const;
    void startWork();
    void stopTyping();

    QTextDocument *document_;
    const SpellChecker *checker_;
    QString startupText_;
    bool startup_ = false;
    // Disjoint and sorted.
    std::vector<Span> checked_;
    // Sorted by position; all of them, whether shown or not.
    std::vector<Run> runs_;
    int caret_ = -1;
    bool focused_ = false;
    Span view_{0, 0};
    // The word the caret is typing, whose mark waits.
    std::optional<Span> typing_;
    long long wordsChecked_ = 0;
    QTimer timer_;
};
