// The baseline: a bare Qt window of the calculator's size, ended after its first paint.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    const qint64 entered = firstpaint::monotonicNs();
    QApplication app(argc, argv);
    firstpaint::watch();
    QWidget window;
    window.setFixedSize(426, 356);
    window.show();
    const int status = QApplication::exec();
    std::printf("mark %lld main\n", static_cast<long long>(entered));
    return status;
}
