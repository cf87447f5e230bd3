#pragma once

#include <QBasicTimer>
#include <QLineEdit>
#include <QTextLayout>

#include <memory>

class QContextMenuEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QTimerEvent;

// The maximum field, a QLineEdit with no length limit of its own. QLineEdit lays out and
// draws its whole text at every paint: a paste of a few hundred thousand characters with
// colour emoji would hold the window for seconds at each. Once its text is far longer than it can
// show, the field paints only a piece of it around the caret, as many characters either side
// as the field is wide in pixels, and takes the caret, its blink, the mouse and the caret's
// rectangle (which its accessible side measures from) from that same piece. A shorter text is
// the toolkit's own, to the pixel.
// A paste that gets no text from the clipboard leaves the field alone, by the keys and by its
// context menu's entry: QLineEdit would replace its selection with nothing, as it does whenever
// the clipboard's owner has quit. Alt+letter types nothing and Ctrl+Y redoes, as in the slots.
class MaximumField : public QLineEdit {
    Q_OBJECT

public:
    explicit MaximumField(QWidget *parent);

    // Whether the field paints a piece of its text rather than the toolkit.
    bool showsPiece() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // The piece of the text that is shown, laid out on one line, and where that line stands.
    struct Piece {
        int start;
        std::unique_ptr<QTextLayout> layout;
        QPointF origin;
    };
    QRect textArea() const;
    int reach() const;
    Piece piece() const;
    int positionAt(const QPoint &point) const;
    void restartBlink();

    QBasicTimer blink_;
    bool caretOn_ = true;
    int pressedAt_ = 0;
    // The character at the left edge of the field, once the text has been shown, and how far
    // it has gone past the edge.
    mutable int leftEdge_ = -1;
    mutable int leftScrolled_ = 0;
};
