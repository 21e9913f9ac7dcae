#include "core/themes.h"
#include "framework/text.h"
#include "preferences/prefswindow.h"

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
