/*
 * Declares the updater window: its layout controls, three HTTP sockets and the handlers for the
 * sockets' answers and for the window's buttons. Data arrives through the received-page handlers,
 * which take each answer's address, status, headers and body. A failure of the details request
 * goes to its error handler as a code instead. bindControls and Event_Open override fw::Window's
 * hooks.
 */
#pragma once

#include "framework/controls.h"
#include "framework/http.h"
#include "framework/window.h"

// The updater: asks the developer site for the update details and the
// download address, and leads to the update instructions.
class versionupdate final : public fw::Window {
public:
    versionupdate() : fw::Window(QStringLiteral("versionupdate")) {}

    fw::Rectangle* Rectangle1{};
    fw::RoundRectangle* RoundRectangle4{};
    fw::RoundRectangle* RoundRectangle3{};
    fw::RoundRectangle* RoundRectangle2{};
    fw::EditField* updatedetails{};
    fw::StaticText* StaticText2{};
    fw::StaticText* macurl{};
    fw::BevelButton* BevelButton1{};
    fw::RoundRectangle* RoundRectangle1{};
    fw::StaticText* StaticText1{};
    fw::RoundRectangle* RoundRectangle6{};
    fw::StaticText* StaticText3{};
    fw::PushButton* PushButton1{};
    fw::BevelButton* BevelButton2{};

    // The request for the update details, and the two requests for a download address.
    fw::HTTPSocket* getupdatedetails{};
    fw::HTTPSocket* getmacurl{};
    fw::HTTPSocket* getpcurl{};

    // Called once the details request answers; getupdatedetails_Error takes the failure code
    // instead of a page.
    void getupdatedetails_PageReceived(const QString& url, int status, const fw::HttpHeaders& headers,
                                       const QString& body);
    void getupdatedetails_Error(int code);
    void getmacurl_PageReceived(const QString& url, int status, const fw::HttpHeaders& headers,
                                const QString& body);
    void BevelButton1_Action();
    void PushButton1_Action();
    void BevelButton2_Action();

protected:
    void bindControls() override;
    void Event_Open() override;
};
