#include "windows/updateinstructions.h"

#include "core/settings.h"
#include "framework/application.h"
#include "framework/services.h"
#include "framework/text.h"

void updateinstructions::bindControls()
{
    // The layout names the product site by a placeholder: its address is a build setting.
    EditField1->setText(
        fw::text::replaceAll(EditField1->text(), QStringLiteral("{productSite}"), appSettings().productSite));

    PushButton1->onAction = [this] { PushButton1_Action(); };
}

// The browser opens only web addresses: anything else the server sent, or
// "Untitled" when no address came, is not opened, and the program ends all the same.
void updateinstructions::PushButton1_Action()
{
    fw::ShowURL(urltouse->text());
    fw::Application::current()->Quit(0);
}
