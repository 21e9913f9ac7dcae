#include "windows/maincalc.h"

#include "core/estimate.h"
#include "framework/text.h"
#include "windows/noticealert.h"
#include "windows/twittermain.h"

#include <array>
#include <utility>

// The rating-to-points estimate for the chosen team size, the team-size
// labels, and the prompts around the rating field.

namespace {

const fw::Color chosenColor(0xFF4F00);
const fw::Color notChosenColor(0xFFF600);
const fw::Color hoverColor(0xFF9200);
const fw::Color promptColor(0xFFEB00);
const fw::Color promptFlashColor(0xFF0300);

QString chooseTeamSizeHeading() { return QStringLiteral("Rating to Points - Choose Team Size"); }

// The team-size labels, in the order they are tested.
constexpr std::array<std::pair<fw::StaticText* maincalc::*, TeamSize>, 3> sizeLabels{{
    {&maincalc::v2click, TeamSize::Two},
    {&maincalc::v3click, TeamSize::Three},
    {&maincalc::v5click, TeamSize::Five},
}};

void markChosen(fw::StaticText* label, bool chosen)
{
    label->setBold(chosen);
    label->setTextColor(chosen ? chosenColor : notChosenColor);
}

void hoverOn(fw::StaticText* label)
{
    if (label->bold())
        return;
    label->setTextColor(hoverColor);
    label->setUnderline(true);
}

void hoverOff(fw::StaticText* label)
{
    if (!label->bold())
        label->setTextColor(notChosenColor);
    label->setUnderline(false);
}

void chooseTeamSize(maincalc& w, fw::StaticText* chosen)
{
    for (fw::StaticText* label : {w.v2click, w.v3click, w.v5click})
        markChosen(label, label == chosen);
    // Every click slides the panels, also when they are already in place.
    w.quickfixbox2->setMode(2);
    w.startmove->setMode(2);
    w.welcomeboxmove->setMode(2);
    w.ratinginput->setText(w.ratinginput->text()); // recalculates for the new size
    w.ratingtopointsbar->setText(QStringLiteral("Rating to Points - ") + chosen->text());
    w.StaticText1->setText(
        QStringLiteral("EVENT: Scrolling calculation screen... Click the top left button for instant load"));
}

} // namespace

void maincalc::ratinginput_TextChange()
{
    const QString rating = ratinginput->text();
    if (const std::optional<TeamSize> size = chosenTeamSize()) {
        pointsreturn->setText(estimate(*size, rating));
    } else if (fw::text::equal(ratingtopointsbar->text(), chooseTeamSizeHeading())
               && !fw::text::equal(rating, QStringLiteral("Enter"))
               && !fw::text::equal(rating, QStringLiteral("Rating"))) {
        noticealert& alert = fw::ref<noticealert>();
        alert.setVisible(true);
        alert.alerttitle->setText(QStringLiteral("You have not selected a team size"));
        alert.alerttext->setText(
            QStringLiteral("You'll need to choose a team size from the top of the main Ombrelux window. "
                           "Available choices include: 2v2, 3v3 and 5v5. "
                           "After choosing your team size, you may then enter your rating."));
    }

    // A short rating gets zeros in front of it, one every few seconds.
    if (rating.size() <= 3) {
        Timer2->setMode(2);
        pointsreturn->setText(QStringLiteral("Please Wait..."));
    } else {
        Timer2->setMode(0);
    }
}

std::optional<TeamSize> maincalc::chosenTeamSize() const
{
    for (const auto& [label, size] : sizeLabels)
        if ((this->*label)->bold())
            return size;
    return std::nullopt;
}

std::optional<TeamSize> maincalc::teamSizeByColour() const
{
    for (const auto& [label, size] : sizeLabels)
        if ((this->*label)->textColor() == chosenColor)
            return size;
    return std::nullopt;
}

bool maincalc::ratinginput_MouseDown(int, int)
{
    ratinginput->setText(QString());
    return false;
}

bool maincalc::v2click_MouseDown(int, int)
{
    chooseTeamSize(*this, v2click);
    return false;
}

bool maincalc::v3click_MouseDown(int, int)
{
    chooseTeamSize(*this, v3click);
    return false;
}

bool maincalc::v5click_MouseDown(int, int)
{
    chooseTeamSize(*this, v5click);
    return false;
}

void maincalc::v2click_MouseEnter() { hoverOn(v2click); }
void maincalc::v3click_MouseEnter() { hoverOn(v3click); }
void maincalc::v5click_MouseEnter() { hoverOn(v5click); }
void maincalc::v2click_MouseExit() { hoverOff(v2click); }
void maincalc::v3click_MouseExit() { hoverOff(v3click); }
void maincalc::v5click_MouseExit() { hoverOff(v5click); }

void maincalc::changetext_Action()
{
    // The empty field's placeholder alternates between its two words.
    const QString rating = ratinginput->text();
    if (fw::text::equal(rating, QStringLiteral("Rating")))
        ratinginput->setText(QStringLiteral("Enter"));
    else if (fw::text::equal(rating, QStringLiteral("Enter")))
        ratinginput->setText(QStringLiteral("Rating"));
}

void maincalc::flashratingtext_Action()
{
    if (fw::text::equal(ratingtopointsbar->text(), chooseTeamSizeHeading())) {
        if (ratingtopointsbar->textColor() == promptColor)
            ratingtopointsbar->setTextColor(promptFlashColor);
        else if (ratingtopointsbar->textColor() == promptFlashColor)
            ratingtopointsbar->setTextColor(promptColor);
        if (StaticText2->visible()) {
            StaticText2->setVisible(false);
        } else {
            StaticText2->setVisible(true);
            StaticText6->setText(
                QStringLiteral("You'll need to select your team size from the menu above the flashing text"));
        }
        return;
    }
    // A team size has been chosen: settle the prompt for good.
    StaticText2->setVisible(true);
    StaticText6->setText(QStringLiteral("Please click the box below, then enter your teams rating. "
                                        "Your estimated points will be displayed below."));
    ratingtopointsbar->setTextColor(promptColor);
    flashratingtext->setMode(0);
}

void maincalc::Timer2_Action()
{
    Timer2->setMode(0); // so the calculation restarts the wait
    ratinginput->setText(QStringLiteral("0") + ratinginput->text());
}

// --- the posting window ------------------------------------------------------------

// The picture on the calculation panel opens the posting window in this
// window's place; the posting window shows this one again when it is done.
bool maincalc::Canvas1_MouseDown(int, int)
{
    fw::ref<TwitterMain>().setVisible(true);
    Hide();
    return false;
}
