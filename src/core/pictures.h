#pragma once

#include <QString>

namespace fw {
class Picture;
}

// The program's sixteen pictures. Each is loaded from the resources on its
// first use and kept until the program stops; a picture the resources lack
// comes back as nothing (HomeScreenIcon raises a nil-object error instead).
fw::Picture* HomeScreenIcon();
fw::Picture* exitnorm();
fw::Picture* purplepreview();
fw::Picture* purplebackground();
fw::Picture* whitepreview();
fw::Picture* blackpreview();
fw::Picture* bluepreview();
fw::Picture* neon_back();
fw::Picture* greenneon_back();
fw::Picture* fieryred_back();
fw::Picture* greenpreview();
fw::Picture* redpreview();
fw::Picture* twitterLogo();
fw::Picture* tweetThis();
fw::Picture* twitterScreen();
fw::Picture* tweetButton();

namespace pictures {
// The picture of that name, for layouts; nothing for an unknown name.
fw::Picture* byName(const QString& name);
// Empties every slot, in slot order.
void release();
}
