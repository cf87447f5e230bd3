// The floor of what any Qt 6 Widgets program costs: one window of the program's size
// holding one label, nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(383, 255);
    QLabel label(QStringLiteral("Velmora SMS"), &window);
    label.move(8, 8);
    window.show();
    return app.exec();
}
