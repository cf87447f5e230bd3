#include "window/application.h"
#include "window/form1.h"
#include "window/translation.h"

#include <QApplication>
#include <QIcon>

int main(int, char *argv[])
{
    // Qt's own switches (-style, -reverse, -platform ...) would be a command line too.
    int qtArgc = 1;
    const std::unique_ptr<QApplication> app = openApplication(qtArgc, argv);
    installQtItalian();
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
    QIcon icon(QStringLiteral(":/velmora-sms-16.png"));
    icon.addFile(QStringLiteral(":/velmora-sms-32.png"));
    QApplication::setWindowIcon(icon);

    Form1 form;
    form.show();
    return QApplication::exec();
}
