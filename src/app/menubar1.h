#pragma once

#include "framework/menu.h"

// The program's menu bar: File, Edit, Tools and Help.
class MenuBar1 final : public fw::MenuBar {
public:
    MenuBar1();

private:
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Tools
    void Untitled3(); // Help
};
