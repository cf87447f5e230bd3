// The memory a slot keeps after it has been scrolled through, page by page, holding a long
// draft: in slot 1 of Form1, beside a bare QPlainTextEdit of the slot's size with the same
// text, each in a process of its own. It prints the resident size once the text is loaded
// and once scrolled through, and the growth between the two.
//
// usage: slot-scroll-probe slot|bare [LENGTH [gsm|ucs2]]   (offscreen unless QT_QPA_PLATFORM says)
#include "window/form1.h"

#include "tests/support/slots.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool slot = argc > 1 && std::strcmp(argv[1], "slot") == 0;
    const std::size_t length = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1'000'000;
    velmora::SlotText text = velmora::test::draftText(length, 1);
    // A capital È in every paragraph: Unicode, and a part every 67 units.
    if (argc > 3 && std::strcmp(argv[3], "ucs2") == 0)
        std::replace(text.begin(), text.end(), u'\u00e8', u'\u00c8');

    std::unique_ptr<Form1> form;
    std::unique_ptr<QPlainTextEdit> bare;
    QPlainTextEdit *edit = nullptr;
    if (slot) {
        form = std::make_unique<Form1>();
        form->show();
        edit = form->findChild<QPlainTextEdit *>(QStringLiteral("Buffer(0)"));
    } else {
        Form1 sizes;
        bare = std::make_unique<QPlainTextEdit>();
        bare->resize(sizes.findChild<QPlainTextEdit *>(QStringLiteral("Buffer(0)"))->size());
        bare->show();
        edit = bare.get();
    }
    edit->setPlainText(QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edit->setFocus();
    QApplication::processEvents();
    const long loaded = residentKilobytes();
    QScrollBar *bar = edit->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
        bar->setValue(value);
        QApplication::processEvents();
    }
    const long scrolled = residentKilobytes();
    std::printf("%s, %zu characters: %ld kB loaded, %ld kB scrolled through, %+ld kB\n", slot ? "slot" : "bare", length,
                loaded, scrolled, scrolled - loaded);
    return 0;
}
