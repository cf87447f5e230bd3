#include "resources/velmora-sms-icon.h"
#include "window/app/application.h"
#include "window/app/translation.h"
#include "window/form1.h"
#include "window/platform/platform.h"
#include "window/session/desktopsession.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <string>

int main(int, char *argv[])
{
    const platform::Start display = platform::lookBeforeQt();
    const desktopsession::Start session = desktopsession::lookBeforeQt();
    // The program takes no command line, Qt's own switches (-style, -reverse, -platform ...)
    // included, so Qt is given the program's name alone, and the platform the program chose.
    char platformSwitch[] = "-platform";
    std::string plugin = display.plugin ? display.plugin : "";
    char *qtArgv[] = {argv[0], platformSwitch, plugin.data(), nullptr};
    int qtArgc = display.plugin ? 3 : 1;
    const std::unique_ptr<QApplication> app = openApplication(qtArgc, qtArgv);
    installQtItalian();
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QIcon icon;
    for (const velmora::icon::Image &image : velmora::icon::images)
        icon.addPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar *>(image.pixels), image.size, image.size, QImage::Format_ARGB32)));
    QApplication::setWindowIcon(icon);

#ifdef VELMORA_DICTIONARY_FOLDER
    // make bench-startup's program without its dictionary: the same, with none to find.
    Form1 form(QStringList{QStringLiteral(VELMORA_DICTIONARY_FOLDER)}, nullptr);
#else
    Form1 form;
#endif
    QObject::connect(&form, &Form1::firstShown, &form, [&form, display] { platform::firstFrameShown(form, display); });
    platform::windowMade(form, display);
    form.show();
    form.followSession(session);
    return QApplication::exec();
}
