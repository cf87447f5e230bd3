#include "resources/velmora-sms-icon.h"
#include "window/application.h"
#include "window/desktopsession.h"
#include "window/form1.h"
#include "window/platform.h"
#include "window/translation.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

int main(int, char *argv[])
{
    // The program takes no command line, Qt's own switches (-style, -reverse, -platform ...)
    // included, so Qt is given the program's name alone.
    int qtArgc = 1;
    const desktopsession::Start session = desktopsession::lookBeforeQt();
    const std::unique_ptr<QApplication> app = openApplication(qtArgc, argv);
    platform::drawWithoutEglWhereFramed();
    installQtItalian();
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QIcon icon;
    for (const velmora::icon::Image &image : velmora::icon::images)
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(image.pixels), image.size,
                                                 image.size, QImage::Format_ARGB32)));
    QApplication::setWindowIcon(icon);

#ifdef VELMORA_DICTIONARY_FOLDER
    // make bench-startup's program without its dictionary: the same, with none to find.
    Form1 form(QStringLiteral(VELMORA_DICTIONARY_FOLDER), nullptr);
#else
    Form1 form;
#endif
    form.show();
    form.followSession(session);
    return QApplication::exec();
}
