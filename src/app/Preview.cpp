#include "app/Preview.h"

#include "app/Main.h"
#include "app/Resources.h"
#include "flickr/FlickrClient.h"
#include "flickr/FlickrPhoto.h"
#include "flickr/FlickrPhotoList.h"
#include "flickr/FlickrSizes.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"

#include <windows.h>

#include <cmath>
#include <exception>

TfrmPreview* frmPreview = nullptr;
bool ReturnToSettings = false;
int32_t ChosenPhoto = 0;
TFlickrPhotoList* PhotoList = nullptr;

namespace {

// Whether any window of the program is on the screen. An unattended cycle whose window stays hidden
// has no way for the user to end it, so it ends the program itself where it would otherwise stall.
bool NoFormVisible() {
    for (TForm* form : Application.Forms()) {
        if (form->Handle() && IsWindowVisible(form->Handle())) {
            return false;
        }
    }
    return true;
}

bool UnattendedAndHidden() {
    return !ReturnToSettings && NoFormVisible();
}

// Runs one step of the cycle. An exception that escapes it goes to the standard error handling as it
// would from the timer; a hidden unattended cycle then ends the program, since nothing could end it.
template <typename Step> void RunStep(Step&& Body) {
    try {
        Body();
    } catch (...) {
        if (!UnattendedAndHidden()) {
            throw;
        }
        Application.HandleException(std::current_exception());
        Application.Terminate();
    }
}

// Base plus half of one width less half of another, rounded as a whole to the nearest integer, an
// exact half to the even one (the default rounding mode).
int CentredLeft(int Base, int OuterWidth, int InnerWidth) {
    return static_cast<int>(std::nearbyint(Base + OuterWidth / 2.0 - InnerWidth / 2.0));
}

} // namespace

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

TfrmPreview::~TfrmPreview() {
    if (PhotoList == FPhotoList.get()) {
        PhotoList = nullptr;
    }
}

void TfrmPreview::FormCreate(TObject* Sender) {
    FHTTP = CreateHttpClient();
}

void TfrmPreview::ReplacePhotoList(std::unique_ptr<TFlickr> Flickr, std::unique_ptr<TFlickrPhotoList> List) {
    // The old list goes before its client, the new pair takes their place.
    PhotoList = nullptr;
    FPhotoList.reset();
    FPhotoListClient = std::move(Flickr);
    FPhotoList = std::move(List);
    PhotoList = FPhotoList.get();
}

void TfrmPreview::StartCycle(bool Interactive) {
    ReturnToSettings = Interactive;
    btnNext.SetEnabled(false);
    lblStatus.SetCaption("Connecting to Flickr...");
    lblPictureCount.SetCaption("");
    btnCancel.SetCaption("Cancel");
    imgPreview.Picture().Clear();
    lblSize.SetCaption("");
    pnlSize.SetVisible(frmMain->cbShowSize.Checked());
    tmrCollection.Tag = 0;
    tmrCollection.SetInterval(5);
    tmrCollection.SetEnabled(true);
    LARGE_INTEGER counter{};
    if (QueryPerformanceCounter(&counter)) {
        Randomize(counter.LowPart);
    } else {
        Randomize(GetTickCount());
    }
}

void TfrmPreview::tmrCollectionTimer(TObject* Sender) {
    tmrCollection.SetEnabled(false);
    RunStep([this] {
        const int failuresBefore = tmrCollection.Tag;
        if (SearchPhotos()) {
            lblStatus.SetCaption("Fetching thumbnail...");
            tmrThumbnail.SetEnabled(true);
        } else if (tmrCollection.Tag >= 3) {
            lblStatus.SetCaption("No photos found");
            btnCancel.SetCaption("Exit");
            btnNext.SetEnabled(false);
            btnCancel.SetEnabled(true);
            tmrCountdown.SetEnabled(false);
            if (UnattendedAndHidden()) {
                Application.Terminate();
            }
        } else if (UnattendedAndHidden() && tmrCollection.Tag == failuresBefore) {
            // The search answered without photos (or there are no tags): asking again would give
            // the same, and no one could end the hidden cycle.
            Application.Terminate();
        } else {
            tmrCollection.SetInterval(10000);
            tmrCollection.SetEnabled(true);
        }
    });
}

void TfrmPreview::tmrThumbnailTimer(TObject* Sender) {
    tmrThumbnail.SetEnabled(false);
    RunStep([this] {
        ChosenPhoto = ChoosePhoto();
        const int16_t seconds = frmMain->previewCount.Position();
        tmrCountdown.Tag = seconds;
        btnCancel.SetCaption("Cancel (" + std::to_string(seconds) + ")");
        btnCancel.SetEnabled(true);
        btnNext.SetEnabled(true);
        lblStatus.SetCaption("Sleeping...");
        tmrCountdown.SetEnabled(true);
    });
}

void TfrmPreview::tmrCountdownTimer(TObject* Sender) {
    const int left = tmrCountdown.Tag - 1;
    if (left > 0) {
        tmrCountdown.Tag = left;
        btnCancel.SetCaption("Cancel (" + std::to_string(left) + ")");
        return;
    }
    tmrCountdown.SetEnabled(false);
    tmrDownload.SetEnabled(true);
    lblStatus.SetCaption("Downloading wallpaper...");
    btnCancel.SetCaption("Cancel");
    btnCancel.SetEnabled(false);
    btnNext.SetEnabled(false);
}

void TfrmPreview::tmrDownloadTimer(TObject* Sender) {
    tmrDownload.SetEnabled(false);
    RunStep([this] {
        DownloadWallpaper(ChosenPhoto);
        EndCycle();
    });
}

void TfrmPreview::btnNextClick(TObject* Sender) {
    btnNext.SetEnabled(false);
    btnCancel.SetEnabled(false);
    tmrCountdown.SetEnabled(false);
    lblStatus.SetCaption("Fetching thumbnail...");
    tmrThumbnail.SetEnabled(true);
}

void TfrmPreview::btnCancelClick(TObject* Sender) {
    tmrCountdown.SetEnabled(false);
    tmrDownload.SetEnabled(false);
    tmrThumbnail.SetEnabled(false);
    tmrCollection.SetEnabled(false);
    EndCycle();
}

void TfrmPreview::EndCycle() {
    if (ReturnToSettings) {
        Hide();
        frmMain->Show();
    } else {
        Application.Terminate();
    }
}

// The steps' own work; each arrives with the pieces it is built on.
bool TfrmPreview::SearchPhotos() {
    return false;
}
int32_t TfrmPreview::ChoosePhoto() {
    return 0;
}
void TfrmPreview::DownloadWallpaper(int32_t PhotoIndex) {}
void TfrmPreview::SetWallpaper(const std::string& FileName) {}

std::string TfrmPreview::GetSizeInfo(int32_t PhotoIndex, const std::string& Label, bool WantSource) {
    TFlickrSizeList& sizes = PhotoList->Items(PhotoIndex)->GetSizes();
    std::string result;
    // Every match overwrites the last: the list's last size of the label wins.
    for (int i = 0; i < sizes.Count(); ++i) {
        const TFlickrSize& size = *sizes.Items(i);
        if (size.Label == Label) {
            result =
                WantSource ? size.Source : std::to_string(size.Width) + " x " + std::to_string(size.Height);
        }
    }
    return result;
}

std::string TfrmPreview::GetSizeSource(int32_t PhotoIndex, const std::string& Label) {
    return GetSizeInfo(PhotoIndex, Label, true);
}

std::string TfrmPreview::GetSizeDimensions(int32_t PhotoIndex, const std::string& Label) {
    return GetSizeInfo(PhotoIndex, Label, false);
}

std::string TfrmPreview::ChooseSizeLabel(int32_t PhotoIndex) {
    const int source = frmMain->rgSource.ItemIndex();
    if (source == 0 && !GetSizeSource(PhotoIndex, "Original").empty()) {
        return "Original";
    }
    if (source <= 1 && !GetSizeSource(PhotoIndex, "Large").empty()) {
        return "Large";
    }
    if (!GetSizeSource(PhotoIndex, "Medium").empty()) {
        return "Medium";
    }
    if (!GetSizeSource(PhotoIndex, "Small").empty()) {
        return "Small";
    }
    return "Thumbnail";
}

std::string TfrmPreview::GetTempDir() {
    char buffer[260];
    const DWORD length = GetTempPathA(sizeof buffer, buffer);
    // A path that does not fit comes back as the length it needs: no usable folder then.
    if (length == 0 || length >= sizeof buffer) {
        return "";
    }
    return std::string(buffer, length);
}

void TfrmPreview::SetWallpaperStyle(int Position) {
    TRegistry registry;
    if (!registry.OpenKey("\\Control Panel\\desktop", false)) {
        return;
    }
    const std::string tile = registry.ReadString("TileWallpaper");
    const std::string style = registry.ReadString("WallpaperStyle");
    std::string wantedTile;
    std::string wantedStyle;
    switch (Position) {
    case 0: // centre
        wantedTile = "0";
        wantedStyle = "0";
        break;
    case 1: // stretch
        wantedTile = "0";
        wantedStyle = "2";
        break;
    case 2: // tile
        wantedTile = "1";
        wantedStyle = "0";
        break;
    default:
        break;
    }
    if (wantedTile != tile) {
        registry.WriteString("TileWallpaper", wantedTile);
    }
    if (wantedStyle != style) {
        registry.WriteString("WallpaperStyle", wantedStyle);
    }
}
