#pragma once

#include "framework/clock.h"
#include "framework/controls.h"
#include "framework/window.h"
#include "ui_desktoptest.h"

#include <QStringList>

// A small window for the rules that hold for every window on the desktop:
// fields in and out of its visible area, a default button, and a minimised
// state that its own timer redoes (restore, retitle, minimise), as the
// calculator window's minimised result does.
class desktoptest final : public ui::desktoptest {
public:
    QStringList events; // "minimize" and "restore", as the handlers ran
    int pushes = 0;     // of the default button

    void redo_Action()
    {
        Restore();
        setTitle(QStringLiteral("Minimised"));
        Minimize();
        redo->setMode(0);
    }

protected:
    void bindControls() override
    {
        ok->onAction = [this] { ++pushes; };
        redo->onAction = [this] { redo_Action(); };
    }
    void Event_Minimize() override
    {
        events << QStringLiteral("minimize");
        redo->setMode(2);
    }
    void Event_Restore() override
    {
        events << QStringLiteral("restore");
        redo->setMode(0);
        setTitle(QStringLiteral("Desktop test"));
    }
};
