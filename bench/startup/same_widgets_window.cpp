// The floor for velmora-sms's start-up: the window's widgets at the same geometry, with the
// texts, frames, colours, focus and font size it shows once started, and nothing else. No
// handler is connected and nothing is counted, fitted, translated or hinted, and there is no
// icon, so whatever velmora-sms costs beyond this is its own logic.
#include "logic/startup.h"
#include "logic/types.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <limits>

namespace {

constexpr int TwipsPerPixel = 15;

// The size velmora-sms's font search ends with under the benchmark's Xvfb and Debian's
// default fonts; startup-probe compares the two windows' pixels to show that it still does.
constexpr int FittedPointSize = 7;

QRect fromTwips(int left, int top, int width, int height)
{
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

int slotTop(int i)
{
    return 480 + 840 * i;
}

QColor toQColor(velmora::IndicatorColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

QLabel *addLabel(QWidget *window, const QString &caption, const QRect &geometry, const QColor &background)
{
    auto *label = new QLabel(caption, window);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

// A slot with the program's strip beside its text for the part marks' numbers, empty.
class Slot : public QPlainTextEdit {
public:
    Slot(const QString &text, QWidget *parent)
        : QPlainTextEdit(text, parent)
        , strip_(new QWidget(this))
    {
        QFont bold = QApplication::font();
        bold.setBold(true);
        setViewportMargins(0, 0, QFontMetrics(bold).horizontalAdvance(QStringLiteral("99")) + 6, 0);
        strip_->setAutoFillBackground(true);
        strip_->setBackgroundRole(QPalette::Base);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        const QRect text = viewport()->geometry();
        strip_->setGeometry(text.right() + 1, text.top(), viewportMargins().right(), text.height());
    }

private:
    QWidget *strip_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window.setWindowTitle(QStringLiteral("Velmora SMS -  ") + QStringLiteral(VELMORA_WEB_ADDRESS));
    window.setFixedSize(fromTwips(0, 0, 5745, 3825).size());
    // Set before the children exist, so that none has to be told of a change.
    QFont font;
    font.setPointSize(FittedPointSize);
    window.setFont(font);

    const QColor titleBarText = Qt::white;
    auto *refresh = new QPushButton(QStringLiteral("Refresh"), &window);
    refresh->setGeometry(fromTwips(120, 120, 975, 285));
    auto *noDoubleBlanks = new QPushButton(QStringLiteral("No spazi doppi"), &window);
    noDoubleBlanks->setGeometry(fromTwips(1200, 120, 1335, 285));
    addLabel(&window, QStringLiteral("N. max caratteri da accettare: "), fromTwips(2640, 120, 2175, 285), titleBarText);
    auto *maximum = new QLineEdit(QString::fromStdU16String(std::u16string(velmora::DefaultMaximum)), &window);
    maximum->setGeometry(fromTwips(4920, 120, 735, 285));
    maximum->setMaxLength(std::numeric_limits<int>::max());
    maximum->setAccessibleName(QStringLiteral("Numero massimo di caratteri"));

    // What the count boxes show at start: the lengths of the start-up texts against 160.
    const std::array<QString, velmora::SlotCount> counts{QStringLiteral("150"), QStringLiteral("142"),
                                                         QStringLiteral("150"), QStringLiteral("166")};
    const std::array<velmora::IndicatorColour, velmora::SlotCount> bands{velmora::Yellow, velmora::Yellow,
                                                                         velmora::Yellow, velmora::Red};
    QWidget *previous = maximum;
    for (int i = 0; i < velmora::SlotCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        addLabel(&window, QStringLiteral("Car."), fromTwips(0, slotTop(i), 495, 255), titleBarText);
        addLabel(&window, counts[slot], fromTwips(0, slotTop(i) + 360, 495, 285), toQColor(bands[slot]))
            ->setAccessibleName(QStringLiteral("Caratteri del messaggio %1").arg(i + 1));

        // The slots keep the desktop's font, as the program's do.
        auto *text = new Slot(QString::fromStdU16String(velmora::StartupTexts[slot]), &window);
        text->setFont(QApplication::font());
        text->setGeometry(fromTwips(600, slotTop(i), 5055, 735));
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setTabChangesFocus(true);
        text->setAccessibleName(QStringLiteral("Messaggio %1").arg(i + 1));
        QWidget::setTabOrder(previous, text);
        previous = text;
    }
    QWidget::setTabOrder(previous, refresh);
    QWidget::setTabOrder(refresh, noDoubleBlanks);
    maximum->setFocus();

    QTimer timer;
    timer.setInterval(100);
    timer.start();

    window.show();
    return app.exec();
}
