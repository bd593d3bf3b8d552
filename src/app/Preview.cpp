#include "app/Preview.h"

#include "app/Main.h"
#include "app/Resources.h"
#include "app/UrlEncode.h"
#include "flickr/FlickrClient.h"
#include "flickr/FlickrPhoto.h"
#include "flickr/FlickrPhotoList.h"
#include "flickr/FlickrSizes.h"
#include "platform/FileErrors.h"
#include "platform/FileStream.h"
#include "platform/Random.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/SystemError.h"
#include "platform/image/Bitmap.h"
#include "platform/image/Jpeg.h"
#include "platform/text/DelimitedText.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/JpegPicture.h"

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

// A URL's extension: from its last "." to its end, or the whole URL when it has none.
std::string ExtensionOf(const std::string& Url) {
    const size_t dot = Url.rfind('.');
    return dot == std::string::npos ? Url : Url.substr(dot);
}

std::string LowerAscii(std::string Text) {
    for (char& c : Text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return Text;
}

// The download file takes the URL's extension as it is. A separator or drive colon in it would put
// the file outside the temporary folder, so such a name is refused as an uncreatable one.
void RefuseForeignPath(const std::string& FileName, const std::string& Extension) {
    if (Extension.find_first_of("\\/:") != std::string::npos) {
        throw EFCreateError(FileName, SystemErrorMessage(ERROR_INVALID_NAME));
    }
}

// The message of the exception being handled, for the dialogs that quote it.
std::string CurrentMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

// The tag list's items as the string list's comma-delimited text, in the list's order.
std::string TagText(const TListBox& Tags) {
    return WriteDelimitedText(Tags.ItemList(), ',', '"');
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
    // The picture holder reads the thumbnails; the display's depth is taken now, at start-up.
    RegisterJpegPicture();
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

bool TfrmPreview::SearchPhotos() {
    if (frmMain->lbTags.Count() == 0) {
        return false;
    }
    auto flickr = std::make_unique<TFlickr>(SettingFlickrApiKey(), "");
    // The settings hold the tags in the ANSI code page; the service reads every argument as UTF-8.
    const std::string tags = URLEncode(AnsiToUtf8(TagText(frmMain->lbTags)), true);
    std::unique_ptr<TFlickrPhotoList> list;
    for (;;) {
        try {
            list = flickr->PhotosSearch("", tags, "any", "", "", "", "", "", "", "", 250, -1, 5);
            break;
        } catch (...) {
            tmrCollection.Tag = tmrCollection.Tag + 1;
            if (tmrCollection.Tag < 3) {
                lblStatus.SetCaption(lblStatus.Caption() + ".");
                return false;
            }
            if (MessageDlg("Could not connect to Flickr:\n\r\n\r\"" + CurrentMessage() + "\"",
                           TMsgDlgType::mtError, mbRetry | mbCancel) != mrRetry) {
                return false;
            }
        }
    }
    const int32_t total = list->Total;
    const int32_t count = list->Count();
    ReplacePhotoList(std::move(flickr), std::move(list));
    lblPictureCount.SetCaption(
        total != 0 ? FormatGrouped(total, UserThousandSeparator()) + "\n\rpictures\n\rin set" : "");
    lblPictureCount.SetLeft(CentredLeft(btnNext.Left(), btnNext.Width(), lblPictureCount.Width()));
    return count > 0;
}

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

int32_t TfrmPreview::ChoosePhoto() {
    for (;;) {
        const int32_t index = Random(PhotoList->Count());
        const std::string url = GetSizeSource(index, "Thumbnail");
        if (!url.empty()) {
            const std::string extension = LowerAscii(ExtensionOf(url));
            if (extension == ".jpg" || extension == ".jpeg") {
                const std::string fileName = GetTempDir() + "LumaroThumb.jpg";
                {
                    TFileStream file(fileName);
                    FHTTP->Get(url, file);
                }
                imgPreview.Picture().LoadFromFile(fileName);
                if (frmMain->cbShowSize.Checked()) {
                    lblSize.SetCaption(GetSizeDimensions(index, ChooseSizeLabel(index)));
                    lblSize.SetLeft(CentredLeft(0, pnlSize.Width(), lblSize.Width()));
                }
                return index;
            }
        }
        if (MessageDlg("Could not retrieve thumbnail.\n\r\n\rTry again?", TMsgDlgType::mtError,
                       mbOK | mbCancel) != mrOk) {
            return index;
        }
    }
}

void TfrmPreview::DownloadWallpaper(int32_t PhotoIndex) {
    const std::string label = ChooseSizeLabel(PhotoIndex);
    const std::string url = GetSizeSource(PhotoIndex, label);
    if (url.empty()) {
        return;
    }
    const std::string extension = ExtensionOf(url);
    const std::string downloadFile = GetTempDir() + "LumaroDownload" + extension;
    RefuseForeignPath(downloadFile, extension);
    bool done = false;
    while (!done) {
        TFileStream file(downloadFile);
        try {
            FHTTP->Get(url, file);
            done = true;
        } catch (...) {
            // The file stays open, as the attempt left it, until the dialog is answered.
            done = MessageDlg("Could not retrieve wallpaper:\n\r\n\r\"" + CurrentMessage() + "\"",
                              TMsgDlgType::mtError, mbRetry | mbCancel) != mrRetry;
        }
        file.Close();
    }
    SetWallpaper(downloadFile);
}

void TfrmPreview::SetWallpaper(const std::string& FileName) {
    const std::string bitmapFile = GetTempDir() + "Lumaro.bmp";
    TBitmapData bitmap;
    try {
        bitmap = DecodeJpegFile(FileName, JpegQuantizeForDisplay());
    } catch (...) {
        // A photo that does not decode leaves the wallpaper as it is, without a word.
        return;
    }
    SaveBitmapToFile(bitmap, bitmapFile);
    SetWallpaperStyle(frmMain->rgPosition.ItemIndex());
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(bitmapFile.c_str()),
                          SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
}
