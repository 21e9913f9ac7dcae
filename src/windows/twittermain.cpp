#include "windows/twittermain.h"

#include "core/estimate.h"
#include "core/settings.h"
#include "framework/services.h"
#include "framework/text.h"
#include "windows/maincalc.h"
#include "windows/prefswindow.h"

namespace {
const QString messageTemplate =
    QStringLiteral("Ombrelux: Just earned %point points from my %teamsize arena team with a rating of %rating");
constexpr int messageLimit = 140;
} // namespace

void TwitterMain::bindControls()
{
    twitterMessage->onTextChange = [this] { twitterMessage_TextChange(); };
    StaticText3->onMouseDown = [this](int x, int y) { return StaticText3_MouseDown(x, y); };
    StaticText4->onMouseDown = [this](int x, int y) { return StaticText4_MouseDown(x, y); };
    Canvas2->onMouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
    PostSocket->onAuthenticationRequired = [this](const fw::HttpHeaders& headers, QString& user,
                                                  QString& password) {
        return PostSocket_AuthenticationRequired(headers, user, password);
    };
    PostSocket->onError = [this](int code) { PostSocket_Error(code); };
    // The service's answers to a post, error statuses included, are reported to nobody.
    PostSocket->anyStatusIsAPage = true;
}

void TwitterMain::Event_Open()
{
    // The team size is taken once; a hidden window keeps it when it shows again.
    const maincalc& calculator = fw::ref<maincalc>();
    if (const std::optional<TeamSize> size = calculator.chosenTeamSize())
        TEAMSIZE->setText(teamSizeName(*size));

    // Without a user name there is nothing to post with until the window opens afresh.
    if (fw::ref<prefswindow>().twitterUsername->text().isEmpty()) {
        fw::MsgBox(QStringLiteral("Warning, you must enter your twitter information in the preferences before "
                                  "continuing. Do this in preferences"));
        Canvas2->setVisible(false);
    }
    fw::ref<prefswindow>().Hide();

    twitterMessage->setText(messageTemplate);
}

void TwitterMain::Event_Close() { fw::ref<maincalc>().setVisible(true); }

QString TwitterMain::expand(const QString& message) const
{
    const maincalc& calculator = fw::ref<maincalc>();
    QString expanded = fw::text::replaceAll(message, QStringLiteral("%point"), calculator.pointsreturn->text());
    expanded = fw::text::replaceAll(expanded, QStringLiteral("%teamsize"), TEAMSIZE->text());
    return fw::text::replaceAll(expanded, QStringLiteral("%rating"), calculator.ratinginput->text());
}

void TwitterMain::twitterMessage_TextChange()
{
    const QString message = twitterMessage->text();
    previewMessage->setText(QStringLiteral("THIS IS ONLY A PREVIEW:") + fw::text::EndOfLine +
                            QStringLiteral("----------") + fw::text::EndOfLine + expand(message));
    // The count is of the field's own text, placeholders and all: that is what its limit applies to.
    StaticText2->setText(fw::text::str(messageLimit - fw::text::len(message)) + QStringLiteral(" chars left"));
}

bool TwitterMain::StaticText3_MouseDown(int, int)
{
    fw::MsgBox(previewMessage->text());
    return false;
}

bool TwitterMain::StaticText4_MouseDown(int, int)
{
    fw::MsgBox(EditField1->text());
    return false;
}

// A post started while the previous one is still under way takes the socket
// over: the earlier request is abandoned, and its answer, its second try with
// the login and its failure message never come. The newer message is the one
// the user wants out; the earlier one may or may not have reached the service.
bool TwitterMain::Canvas2_MouseDown(int, int)
{
    const QString message = expand(twitterMessage->text());
    fw::ref<maincalc>().setVisible(false);
    const QString address = appSettings().postingService + QStringLiteral("/statuses/update.xml?status=") +
                            fw::text::percentEncode(message);
    PostSocket->SetRequestHeader(QStringLiteral("Cache-Control"), QStringLiteral("no-cache"));
    PostSocket->SetRequestHeader(QStringLiteral("Content-type"), QStringLiteral("application/x-www-form-urlencoded"));
    credentialsSupplied_ = false;
    PostSocket->Post(address, QByteArray());
    fw::MsgBox(QStringLiteral("Your tweet is being posted. It will continue while you use Ombrelux"));
    Hide();
    fw::ref<maincalc>().setVisible(true);
    return false;
}

// The login goes out once per post, and only after the service asked for it;
// the socket itself keeps it off plain connections to other machines.
bool TwitterMain::PostSocket_AuthenticationRequired(const fw::HttpHeaders&, QString& user, QString& password)
{
    if (credentialsSupplied_)
        return false;
    fw::ref<prefswindow>().awaitPassword();
    prefswindow* found = fw::existing<prefswindow>();
    if (!found)
        return false; // closed while the keyring was awaited
    prefswindow& prefs = *found;
    user = prefs.twitterUsername->text();
    password = prefs.twitterPassword->text();
    prefs.Hide();
    credentialsSupplied_ = true;
    return true;
}

void TwitterMain::PostSocket_Error(int)
{
    fw::MsgBox(QStringLiteral("Failed to send tweet. Perhaps you have the wrong login information. Or no internet "
                              "connection?"));
}
