#pragma once

#include "core/settings.h"

class ombrelux2;
class MenuBar1;

// The program's start-up and stop, around the framework's event loop.
namespace startup {

// Creates the application object with its menu bar and binds the menu handlers.
void createApplication();
// The whole start: the application object, then the calculator window.
void start();
// Releases the pictures, then the windows, then the menu bar and the application object.
void stop();

ombrelux2* app();
// The addresses the build was configured with.
Settings configuredSettings();
MenuBar1* menuBar();

// The process: runs start-up, the event loop and stop; returns the exit status.
int run(int argc, char** argv);

} // namespace startup
