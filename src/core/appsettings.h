#pragma once

#include <QString>

// The web addresses the program talks to. Start-up hands the application
// object the ones the build was configured with; tests hand it the loopback
// addresses of servers they start themselves.
struct Settings {
    QString developerSite;  // base of the version files and desktop pages: scheme, host and port
    QString productSite;    // named in the update messages and instructions
    QString postingService; // the status-update endpoint

    // The addresses the build was configured with.
    static Settings configured();
};

// The application object's settings; the configured ones while there is none.
const Settings& appSettings();
