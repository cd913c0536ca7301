// The yardstick of the start-up benchmark: an empty window of Qt Widgets,
// built with the same Qt as the programs, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Пустое окно"));
    window.resize(400, 300);
    window.show();
    return application.exec();
}
