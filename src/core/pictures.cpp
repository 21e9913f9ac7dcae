/*
 * Loads the sixteen pictures from the platform's resources on first use and caches each in a fixed
 * slot. The accessors, the name lookup and release all share one table, so a picture found by name
 * is the same object its accessor returns. After release, the next use loads that picture again.
 */
#include "core/pictures.h"

#include "framework/errors.h"
#include "framework/marks.h"
#include "framework/picture.h"
#include "framework/services.h"

#include <array>
#include <memory>

namespace {

// The picture stays null until loaded, and also when the resources have nothing for the id, so
// that load is tried again on every use.
struct Slot {
    const char* name;
    int id;
    std::unique_ptr<fw::Picture> picture;
};

// Each accessor reads its slot by position, so moving an entry here changes which picture that
// accessor returns.
std::array<Slot, 16> pictureSlots{{
    {"HomeScreenIcon", 168, nullptr},
    {"exitnorm", 170, nullptr},
    {"purplepreview", 171, nullptr},
    {"purplebackground", 172, nullptr},
    {"whitepreview", 173, nullptr},
    {"blackpreview", 174, nullptr},
    {"bluepreview", 175, nullptr},
    {"neon_back", 176, nullptr},
    {"greenneon_back", 177, nullptr},
    {"fieryred_back", 178, nullptr},
    {"greenpreview", 179, nullptr},
    {"redpreview", 180, nullptr},
    {"twitterLogo", 181, nullptr},
    {"tweetThis", 182, nullptr},
    {"twitterScreen", 183, nullptr},
    {"tweetButton", 184, nullptr},
}};

fw::Picture* load(Slot& slot)
{
    if (!slot.picture) {
        fw::Resources* resources = fw::platform().resources;
        // Checked only when a load is needed; a cached picture comes back even with no resources.
        if (!resources)
            throw fw::NilObjectException(QStringLiteral("The application's resources are missing"));
        FW_MARK(QStringLiteral("picture %1").arg(slot.id));
        slot.picture = resources->picture(slot.id);
        FW_MARK(QStringLiteral("picture %1 loaded").arg(slot.id));
    }
    return slot.picture.get();
}

} // namespace

fw::Picture* HomeScreenIcon()
{
    Slot& slot = pictureSlots[0];
    // The nil check and the transparency run only on the first successful load; a cached icon
    // skips both.
    if (!slot.picture) {
        if (!load(slot))
            throw fw::NilObjectException(QStringLiteral("Picture %1 is missing").arg(slot.id));
        slot.picture->setTransparent(1);
    }
    return slot.picture.get();
}

fw::Picture* exitnorm() { return load(pictureSlots[1]); }
fw::Picture* purplepreview() { return load(pictureSlots[2]); }
fw::Picture* purplebackground() { return load(pictureSlots[3]); }
fw::Picture* whitepreview() { return load(pictureSlots[4]); }
fw::Picture* blackpreview() { return load(pictureSlots[5]); }
fw::Picture* bluepreview() { return load(pictureSlots[6]); }
fw::Picture* neon_back() { return load(pictureSlots[7]); }
fw::Picture* greenneon_back() { return load(pictureSlots[8]); }
fw::Picture* fieryred_back() { return load(pictureSlots[9]); }
fw::Picture* greenpreview() { return load(pictureSlots[10]); }
fw::Picture* redpreview() { return load(pictureSlots[11]); }
fw::Picture* twitterLogo() { return load(pictureSlots[12]); }
fw::Picture* tweetThis() { return load(pictureSlots[13]); }
fw::Picture* twitterScreen() { return load(pictureSlots[14]); }
fw::Picture* tweetButton() { return load(pictureSlots[15]); }

namespace pictures {

fw::Picture* byName(const QString& name)
{
    // Tried first so that a lookup by name also gets the checked, transparent icon; the loop would
    // reach slot 0 through a plain load.
    if (name == u"HomeScreenIcon")
        return HomeScreenIcon();
    for (Slot& slot : pictureSlots)
        if (name == QLatin1String(slot.name))
            return load(slot);
    // A known name whose resource is missing also gives nullptr, through load.
    return nullptr;
}

void release()
{
    // Each reset destroys the held picture, so pointers that callers kept from the accessors no
    // longer point to a live object.
    for (Slot& slot : pictureSlots)
        slot.picture.reset();
}

} // namespace pictures
