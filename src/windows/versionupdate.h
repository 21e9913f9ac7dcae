#pragma once

#include "framework/controls.h"
#include "framework/http.h"
#include "ui_versionupdate.h"

// The updater: asks the developer site for the update details and the
// download address, and leads to the update instructions.
class versionupdate final : public ui::versionupdate {
public:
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
