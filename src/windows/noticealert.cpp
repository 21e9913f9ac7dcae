/*
 * Runs the alert's count-down and its two buttons. Each timer tick lowers the seconds held in
 * StaticText1 and shows them in the dismiss caption. The first button stops the timer and closes
 * the alert. The second stops the timer but leaves the alert open with a plain caption.
 */
#include "windows/noticealert.h"

#include "framework/text.h"

void noticealert::bindControls()
{
    PushButton1->onAction = [this] { PushButton1_Action(); };
    PushButton2->onAction = [this] { PushButton2_Action(); };
    Timer1->onAction = [this] { Timer1_Action(); };
}

void noticealert::Timer1_Action()
{
    // StaticText1 holds the seconds left; the alert closes one tick after it reaches 0.
    const QString left = StaticText1->text();
    if (fw::text::compare(left, QStringLiteral("1")) >= 0) {
        const auto n = static_cast<long long>(fw::text::val(left));
        StaticText1->setText(fw::text::str(n - 1));
        PushButton1->setCaption(QStringLiteral("Dismiss (") + StaticText1->text() + u')');
    } else {
        fw::ref<noticealert>().Close();
    }
}

void noticealert::PushButton1_Action()
{
    Timer1->setMode(0);
    fw::ref<noticealert>().Close();
}

void noticealert::PushButton2_Action()
{
    Timer1->setMode(0);
    PushButton1->setCaption(QStringLiteral("Dismiss"));
    // Hidden because the count it stops is already stopped.
    PushButton2->setVisible(false);
}

void showNotSaved(const QString& message)
{
    noticealert& alert = fw::ref<noticealert>();
    alert.setVisible(true);
    alert.alerttitle->setText(QStringLiteral("Not saved"));
    alert.alerttext->setText(message);
}
