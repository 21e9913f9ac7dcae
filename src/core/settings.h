#pragma once

#include <QString>

// The web addresses the program talks to. Start-up puts in place the ones the
// build was configured with; tests put in the loopback addresses of servers
// they start themselves.
struct Settings {
    QString developerSite;  // base of the version files and desktop pages: scheme, host and port
    QString productSite;    // named in the update messages and instructions
    QString postingService; // the status-update endpoint
};

// The settings in force.
const Settings& appSettings();
// For start-up and tests, which choose them.
Settings& changeSettings();
