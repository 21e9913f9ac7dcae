#include "core/pictures.h"
#include "framework/text.h"
#include "preferences/prefswindow.h"
#include "preferences/themepreviews.h"

// The two classic themes show their picture only; the newer four also describe themselves.
const std::array<ThemePreview, 6> themePreviews{{
    {&prefswindow::PushButton1, &blackpreview, nullptr, nullptr},
    {&prefswindow::PushButton2, &whitepreview, nullptr, nullptr},
    {&prefswindow::PushButton4, &bluepreview,
     "Description: All new blue theme. Offers a fantastic design and a great viewing experience. Just hold "
     "Command and B to switch.",
     "Required Ombrelux Version: 2.2"},
    {&prefswindow::PushButton5, &greenpreview,
     "Description: A fantastic, soothing green background. Offers a fantastic relaxing theme for you to look at. "
     "Low estimated points got you down? Heres the one to switch to.",
     "Required Ombrelux Version: 2.2"},
    {&prefswindow::PushButton6, &redpreview,
     "Description: MAD about low rating? MAD about low points? MAD about... everything? This FIERY background "
     "offers the best you can get in design.",
     "Required Ombrelux Version: 2.2build2"},
    {&prefswindow::purpleparadise, &purplepreview,
     "Description: Pink and Purple, what a great combination. This theme proves that. Try it today!",
     "Required Ombrelux Version: 2.3"},
}};

void prefswindow::themeButton_MouseEnter(const ThemePreview& theme)
{
    preview->setBackdrop(theme.picture());
    preview->setVisible(true);
    Canvas1->setVisible(true);
    if (theme.description) {
        const QString& eol = fw::text::EndOfLine;
        themedescription->setText(QString::fromUtf8(theme.description) + eol + eol +
                                  QStringLiteral("Verified Theme: Yes") + eol + QString::fromUtf8(theme.version));
    }
}

void prefswindow::themeButton_MouseExit(const ThemePreview& theme)
{
    preview->setVisible(false);
    Canvas1->setVisible(false);
    if (theme.description)
        themedescription->setText(QString());
}
