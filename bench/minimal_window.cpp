// The baseline: a bare Qt window of the calculator's size, ended after its first paint.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    firstpaint::watch();
    QWidget window;
    window.setFixedSize(426, 356);
    window.show();
    return QApplication::exec();
}
