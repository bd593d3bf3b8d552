#pragma once

// The preview window: the thumbnail with its countdown, status line and buttons, and the four timers
// of the change cycle. It is the application's main window.

#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

#include <memory>

class TfrmPreview : public TForm {
public:
    TfrmPreview();

    TGroupBox gbPreview;
    TLabel lblPictureCount;
    TButton btnNext;
    TGroupBox GroupBox2;
    TLabel lblStatus;
    TButton btnCancel;
    TXPManifest XPManifest1;
    TTimer tmrDownload;
    TTimer tmrThumbnail;
    TTimer tmrCollection;
    TTimer tmrCountdown;
    TPanel pnlPreview;
    TImage imgPreview;
    TPanel pnlSize;
    TLabel lblSize;

    void FormCreate(TObject* Sender);
    void btnNextClick(TObject* Sender);
    void btnCancelClick(TObject* Sender);
    void tmrDownloadTimer(TObject* Sender);
    void tmrThumbnailTimer(TObject* Sender);
    void tmrCollectionTimer(TObject* Sender);
    void tmrCountdownTimer(TObject* Sender);

    // The window's own HTTP component, for the thumbnail and photo downloads.
    HttpClient* HTTP() const { return FHTTP.get(); }

private:
    std::unique_ptr<HttpClient> FHTTP;
};

extern TfrmPreview* frmPreview;
