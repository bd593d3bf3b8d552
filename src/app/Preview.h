#pragma once

// The preview window: the thumbnail with its countdown, status line and buttons, and the four timers
// of the change cycle. It is the application's main window.
//
// The change cycle is a chain of one-shot timers, at most one enabled at a time: collection (the
// photo search), thumbnail (random pick and thumbnail download), countdown (a tick a second) and
// download (photo download, conversion, wallpaper). Each step disables its own timer first and
// enables the next one only after its own work.

#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

#include <cstdint>
#include <memory>
#include <string>

class TFlickr;
class TFlickrPhotoList;

class TfrmPreview : public TForm {
public:
    TfrmPreview();
    ~TfrmPreview() override;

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

    // Starts a change cycle; `Interactive` becomes ReturnToSettings (true: the cycle ends back at the
    // settings window; false: it ends the program). Does not show the window: callers show it when
    // they want it shown.
    void StartCycle(bool Interactive);

    // One search attempt for the settings window's tags. True when the list it kept holds a photo.
    bool SearchPhotos();

    // A photo's size by label (the last one of that label wins): its source URL, or its dimensions
    // as "W x H"; empty when the photo has no such size. Fetches the photo's sizes on first use.
    std::string GetSizeInfo(int32_t PhotoIndex, const std::string& Label, bool WantSource);
    std::string GetSizeSource(int32_t PhotoIndex, const std::string& Label);
    std::string GetSizeDimensions(int32_t PhotoIndex, const std::string& Label);
    // The size to download for the photo, by the "Source size" option and what the photo offers.
    std::string ChooseSizeLabel(int32_t PhotoIndex);
    // The user's temporary folder as Windows gives it (ending in a backslash), or "".
    std::string GetTempDir();
    // Draws a photo and shows its thumbnail (asking whether to try again when it has none usable).
    int32_t ChoosePhoto();

    // Downloads the photo's chosen size and makes it the wallpaper.
    void DownloadWallpaper(int32_t PhotoIndex);
    // Decodes the file, saves the wallpaper bitmap, writes the style values and sets the wallpaper;
    // a file that does not decode changes nothing.
    void SetWallpaper(const std::string& FileName);
    // Writes "TileWallpaper" and "WallpaperStyle" for the position where they differ.
    void SetWallpaperStyle(int Position);

    // The window's own HTTP component, for the thumbnail and photo downloads.
    HttpClient* HTTP() const { return FHTTP.get(); }

private:
    void EndCycle();
    void ReplacePhotoList(std::unique_ptr<TFlickr> Flickr, std::unique_ptr<TFlickrPhotoList> List);

    std::unique_ptr<HttpClient> FHTTP;
    // The client of the last successful search and its list: the list's photos fetch their sizes
    // through that client, so both live and go together. The list is released first.
    std::unique_ptr<TFlickr> FPhotoListClient;
    std::unique_ptr<TFlickrPhotoList> FPhotoList;
};

extern TfrmPreview* frmPreview;
// Whether the running cycle returns to the settings window when it ends.
extern bool ReturnToSettings;
// The index in PhotoList of the photo that the last thumbnail step chose.
extern int32_t ChosenPhoto;
// The photo list of the last successful search (owned by the preview window), or nullptr.
extern TFlickrPhotoList* PhotoList;
