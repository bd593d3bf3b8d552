#include "app/Preview.h"

#include "app/Resources.h"

TfrmPreview* frmPreview = nullptr;

TfrmPreview::TfrmPreview() {
    CreateForm({.ClassName = "TfrmPreview",
                .Caption = "Lumaro",
                .BorderStyle = TFormBorderStyle::bsDialog,
                .MinimizeBox = false,
                .ClientWidth = 247,
                .ClientHeight = 211,
                .IconResource = IDI_PREVIEW});

    // Controls in tree order, which is also the tab order within each parent.
    gbPreview.Create(*this, "Preview", {8, 8, 233, 160});
    lblPictureCount.Create(gbPreview, "0 pictures", {158, 27, 47, 13}, TAlignment::taCenter);
    btnNext.Create(gbPreview, "Change", {144, 126, 75, 25});
    pnlPreview.Create(gbPreview, {10, 17, 120, 134}, TBevelCut::bvLowered);
    imgPreview.Create(pnlPreview, {10, 10, 100, 100});
    pnlSize.Create(pnlPreview, {1, 116, 118, 17}, TBevelCut::bvRaised);
    lblSize.Create(pnlSize, "800 x 600", {32, 1, 48, 13}, TAlignment::taCenter);
    GroupBox2.Create(*this, "Status", {8, 170, 152, 37});
    lblStatus.Create(GroupBox2, "Status:", {8, 16, 35, 13});
    btnCancel.Create(*this, "Cancel", {166, 178, 75, 25});

    tmrDownload.SetEnabled(false);
    tmrDownload.SetInterval(5);
    tmrThumbnail.SetEnabled(false);
    tmrThumbnail.SetInterval(5);
    tmrCollection.SetEnabled(false);
    tmrCollection.SetInterval(5);
    tmrCountdown.SetEnabled(false);
    tmrCountdown.SetInterval(1000);
    tmrCountdown.Tag = 10;

    // Events and their handlers.
    OnCreate = Handler(this, &TfrmPreview::FormCreate);
    btnNext.OnClick = Handler(this, &TfrmPreview::btnNextClick);
    btnCancel.OnClick = Handler(this, &TfrmPreview::btnCancelClick);
    tmrDownload.SetOnTimer(Handler(this, &TfrmPreview::tmrDownloadTimer));
    tmrThumbnail.SetOnTimer(Handler(this, &TfrmPreview::tmrThumbnailTimer));
    tmrCollection.SetOnTimer(Handler(this, &TfrmPreview::tmrCollectionTimer));
    tmrCountdown.SetOnTimer(Handler(this, &TfrmPreview::tmrCountdownTimer));
}

void TfrmPreview::FormCreate(TObject* Sender) {
    FHTTP = CreateHttpClient();
}

// The change cycle runs in these handlers; they do nothing until it is built.
void TfrmPreview::btnNextClick(TObject* Sender) {}
void TfrmPreview::btnCancelClick(TObject* Sender) {}
void TfrmPreview::tmrDownloadTimer(TObject* Sender) {}
void TfrmPreview::tmrThumbnailTimer(TObject* Sender) {}
void TfrmPreview::tmrCollectionTimer(TObject* Sender) {}
void TfrmPreview::tmrCountdownTimer(TObject* Sender) {}
