#pragma once

// The classes a layout's "controls" may name. Each is built by the layout
// reader (Window::build) as the framework type of the same name, and the
// binding generator (tools/layoutgen.cpp) types its members from this list,
// so a class added here is known to both. Toolbar items are fw::ToolItem.
#define FW_LAYOUT_CLASSES(X)                                                                                           \
    X(StaticText)                                                                                                      \
    X(EditField)                                                                                                       \
    X(PushButton)                                                                                                      \
    X(BevelButton)                                                                                                     \
    X(CheckBox)                                                                                                        \
    X(Canvas)                                                                                                          \
    X(RoundRectangle)                                                                                                  \
    X(Rectangle)                                                                                                       \
    X(TabPanel)                                                                                                        \
    X(Timer)                                                                                                           \
    X(HTTPSocket)
