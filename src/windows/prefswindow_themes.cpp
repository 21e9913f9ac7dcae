#include "core/preferencesfile.h"
#include "core/themes.h"
#include "framework/text.h"
#include "windows/maincalc.h"
#include "windows/noticealert.h"
#include "windows/prefswindow.h"
#include "windows/resetprogramcheck.h"

// The theme buttons, pushed by the user or from code, and the timer that
// rebuilds the calculator window in its default look.

namespace {

const QString savedTheme = QStringLiteral("savedtheme");
const QString themeNotSaved = QStringLiteral("Your theme was not saved; it stays until Ombrelux ends");

} // namespace

fw::PushButton* prefswindow::themeButton(const themes::Theme& theme) const
{
    return dynamic_cast<fw::PushButton*>(control(QString::fromLatin1(theme.button)));
}

// Each reference goes through the registry: a push or hide after the
// preferences window was closed reaches a fresh one.
void prefswindow::pushThemeButton(const themes::Theme& theme, themes::Push how)
{
    if (how.showFirst)
        fw::ref<prefswindow>().setVisible(true);
    fw::ref<prefswindow>().themeButton(theme)->Push();
    if (how.hideAfter)
        fw::ref<prefswindow>().Hide();
}

// Every reference goes through the registry: making the calculator window
// visible may create one whose opening applies the saved theme first and
// closes the preferences window on the way.
void prefswindow::colourTheme_Action(const themes::Theme& theme)
{
    fw::ref<prefswindow>().Hide();
    fw::ref<maincalc>().Hide();

    const themes::Colours& colours = *theme.colours;
    maincalc& w = fw::ref<maincalc>();
    const auto fill = [&](auto*... controls) { (controls->setFillColor(colours.fill), ...); };
    const auto border = [&](auto*... controls) { (controls->setBorderColor(colours.border), ...); };
    const auto text = [&](auto*... controls) { (controls->setTextColor(colours.text), ...); };
    fill(w.ratingcalculate, w.RoundRectangle4, w.RoundRectangle1, w.topbar, w.RoundRectangle3, w.RoundRectangle2,
         w.welcomebox);
    w.ratinginput->setBackColor(colours.fill);
    w.newsdisplay->setBackColor(colours.fill);
    border(w.ratingcalculate, w.RoundRectangle4, w.RoundRectangle1, w.topbar, w.RoundRectangle3, w.RoundRectangle2,
           w.welcomebox);
    text(w.ratingtopointsbar, w.StaticText6, w.ratinginput, w.StaticText7, w.titlemain, w.StaticText11,
         w.StaticText9, w.newsdisplay, w.StaticText2, w.StaticText1, w.pointsreturn);

    using enum themes::Step;
    for (themes::Step step : theme.closing) {
        switch (step) {
        case Done:
            return;
        case Store:
            storeSetting(savedTheme, QString::fromLatin1(theme.key), themeNotSaved);
            break;
        case Backdrop:
            fw::ref<maincalc>().setBackdrop(theme.backdrop ? theme.backdrop() : nullptr);
            break;
        case WhiteBackground:
            fw::ref<maincalc>().setBackColor(fw::Color(0xFFFFFF));
            fw::ref<maincalc>().setHasBackColor(true);
            break;
        case ShowCalculator:
            fw::ref<maincalc>().setVisible(true);
            break;
        case ClosePreferences:
            fw::ref<prefswindow>().Close();
            break;
        }
    }
}

// --- the default look --------------------------------------------------------------

// The default look is the calculator window's own design: it is not painted
// over the current one but comes with a fresh window, once the user agrees.
void prefswindow::defaultLook_Action(const themes::Theme& theme)
{
    fw::ref<resetprogramcheck>().setVisible(true);
    storeSetting(savedTheme, QString::fromLatin1(theme.key), themeNotSaved);
}

void prefswindow::resettheme_Action()
{
    fw::ref<maincalc>().Hide();
    fw::ref<noticealert>().Close();
    fw::ref<maincalc>().Close();
    fw::ref<maincalc>().setVisible(true);
    fw::ref<prefswindow>().Hide();
    resettheme->setMode(0); // once per "YES"
}

// --- previews ----------------------------------------------------------------------

// While the pointer is over a theme button: its preview picture, the badge and,
// for a theme that has one, its description.

void prefswindow::themeButton_MouseEnter(const themes::Theme& theme)
{
    preview->setBackdrop(theme.preview());
    preview->setVisible(true);
    Canvas1->setVisible(true);
    if (theme.description) {
        const QString& eol = fw::text::EndOfLine;
        themedescription->setText(QString::fromUtf8(theme.description) + eol + eol +
                                  QStringLiteral("Verified Theme: Yes") + eol + QString::fromUtf8(theme.version));
    }
}

void prefswindow::themeButton_MouseExit(const themes::Theme& theme)
{
    preview->setVisible(false);
    Canvas1->setVisible(false);
    if (theme.description)
        themedescription->setText(QString());
}
