// The floor for a window like the calculator's: a Qt main window of the same
// size with a menu bar, a toolbar and one label, ended after its first paint.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <cstdio>

int main(int argc, char** argv)
{
    const qint64 entered = firstpaint::monotonicNs();
    QApplication app(argc, argv);
    firstpaint::watch();
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Close Window"), QKeySequence::Close);
    file->addAction(QStringLiteral("&Quit"), QKeySequence::Quit);
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy);
    edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste);
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
    tools->addAction(QStringLiteral("Preferences"));
    tools->addAction(QStringLiteral("About"));
    window.setCentralWidget(new QLabel(QStringLiteral("Enter Your Rating")));
    window.resize(426, 356);
    window.show();
    const int status = QApplication::exec();
    std::printf("mark %lld main\n", static_cast<long long>(entered));
    return status;
}
