#pragma once

#include "framework/controls.h"
#include "framework/http.h"
#include "ui_TwitterMain.h"

// The posting window: a message with placeholders for the calculator's points,
// team size and rating, its preview and count, and the post itself, which goes
// on in the background after the window has hidden.
class TwitterMain final : public ui::TwitterMain {
public:
    void twitterMessage_TextChange();
    bool StaticText3_MouseDown(int x, int y);
    bool StaticText4_MouseDown(int x, int y);
    bool Canvas2_MouseDown(int x, int y);
    bool PostSocket_AuthenticationRequired(const fw::HttpHeaders& headers, QString& user, QString& password);
    void PostSocket_Error(int code);

    // The message with its placeholders filled in from the calculator window.
    QString expand(const QString& message) const;

protected:
    void bindControls() override;
    void Event_Open() override;
    void Event_Close() override;

private:
    bool credentialsSupplied_ = false; // for the post in flight
};
