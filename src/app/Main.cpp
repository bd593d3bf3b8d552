#include "app/Main.h"

#include "app/CommandLine.h"
#include "app/Preview.h"
#include "app/Resources.h"
#include "app/SettingsString.h"
#include "app/ShellLinker.h"
#include "app/WebAddress.h"
#include "platform/Settings.h"
#include "platform/text/IntConvert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <exception>
#include <vector>

TfrmMain* frmMain = nullptr;

namespace {

const COLORREF Maroon = RGB(128, 0, 0);
const COLORREF Green = RGB(0, 128, 0);
const COLORREF Blue = RGB(0, 0, 255);

const char MakerNotice[] = "Written by the Lumaro developers";
const char FreeUseNotice[] = "Lumaro is free software: you may use it as much as you like, and you may give "
                             "copies of it to anyone, free of charge.";

const char ShortcutDescription[] = "Lumaro";
const char InstallFailed[] = "Could not set Lumaro up to startup automatically. Sorry.";
const char UninstallFailed[] = "Lumaro could not be removed from startup.\n\r\n\rPerhaps you could remove it "
                               "manually from your startup group.";
const char TooLongForShortcut[] = "The tags are too long to be kept in the startup shortcut. Remove some "
                                  "tags and try again.";

// Characters of code 0 to 32: blanks and control characters.
bool IsBlank(char C) {
    return static_cast<unsigned char>(C) <= 32;
}

bool AllBlank(const std::string& Text) {
    for (char c : Text) {
        if (!IsBlank(c)) {
            return false;
        }
    }
    return true;
}

std::string TrimBlanks(const std::string& Text) {
    size_t first = 0;
    size_t last = Text.size();
    while (first < last && IsBlank(Text[first])) {
        ++first;
    }
    while (last > first && IsBlank(Text[last - 1])) {
        --last;
    }
    return Text.substr(first, last - first);
}

// The full path of the running executable, as the system reports it for the program's module.
std::string ExecutablePath() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size() || path.size() >= 65536) {
            return std::string(path.data(), std::min<size_t>(length, path.size()));
        }
        path.resize(path.size() * 2);
    }
}

bool FileExists(const std::string& Path) {
    const DWORD attributes = GetFileAttributesA(Path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

TfrmMain::TfrmMain() {
    CreateForm({.ClassName = "TfrmMain",
                .Caption = "Lumaro",
                .BorderStyle = TFormBorderStyle::bsSingle,
                .MinimizeBox = true,
                .ClientWidth = 334,
                .ClientHeight = 308,
                .IconResource = IDI_LUMARO});

    // Controls in tree order, which is also the tab order within each parent.
    GroupBox1.Create(*this, "Installation status", {8, 8, 321, 65});
    lblNotInstalled.Create(GroupBox1, "Not installed: Will not run at startup", {16, 15, 200, 13});
    lblNotInstalled.SetFontColor(Maroon);
    lblNotInstalled.SetFontStyle({.Bold = true});
    lblInstalled.Create(GroupBox1, "Installed: Will automatically run at startup.", {16, 15, 242, 13});
    lblInstalled.SetFontColor(Green);
    lblInstalled.SetFontStyle({.Bold = true});
    btnInstall.Create(GroupBox1, "Install/Save changes", {8, 32, 137, 25});
    btnInstall.SetHint("Make Lumaro change your wallpaper automatically when you start your PC");
    btnUninstall.Create(GroupBox1, "Remove from startup", {184, 32, 131, 25});
    btnUninstall.SetHint("Stop Lumaro from running when your PC is started");
    btnTest.Create(*this, "Change Wallpaper Now", {8, 272, 137, 25});
    btnExit.Create(*this, "Exit", {253, 272, 75, 25});

    PageControl1.Create(*this, {10, 80, 319, 185});
    TabSheet1.Create(PageControl1, "Tags");
    TabSheet1.SetHint("Edit Flickr tags");
    lbTags.Create(TabSheet1, {8, 8, 209, 137}, 13);
    lbTags.SetHint("Flickr images with any of these tags will be chosen");
    lbTags.Add("beach");
    lbTags.Add("puppy");
    btnAdd.Create(TabSheet1, "Add", {230, 8, 75, 25});
    btnRemove.Create(TabSheet1, "Remove", {230, 40, 75, 25});

    TabSheet2.Create(PageControl1, "Options");
    rgSource.Create(TabSheet2, "Source size", {"Original (largest)", "Large", "Medium"}, {171, 8, 121, 81});
    rgSource.SetHint("Size of image to download from Flickr");
    rgSource.SetItemIndex(1);
    GroupBox2.Create(TabSheet2, "Countdown time", {8, 81, 121, 56});
    GroupBox2.SetHint("Time to show preview window");
    Label1.Create(GroupBox2, "seconds", {72, 26, 39, 13});
    edtPreviewCount.Create(GroupBox2, "10", {17, 22, 33, 21});
    edtPreviewCount.SetHint("0 = no preview window");
    previewCount.Create(GroupBox2, edtPreviewCount, {50, 22, 16, 21}, 0, 30, 10);
    previewCount.SetHint("0 = no preview window");
    rgPosition.Create(TabSheet2, "Position", {"Centre", "Stretch"}, {8, 8, 121, 64});
    rgPosition.SetHint("Wallpaper position on desktop");
    rgPosition.SetItemIndex(1);
    GroupBox4.Create(TabSheet2, "Preview info", {171, 95, 121, 42});
    GroupBox4.SetHint("Display wallpaper dimensions in preview window");
    cbShowSize.Create(GroupBox4, "Show size", {9, 16, 97, 17});

    TabSheet3.Create(PageControl1, "About");
    GroupBox3.Create(TabSheet3, "Lumaro Version 0.2", {8, 8, 297, 137});
    Label2.Create(GroupBox3, MakerNotice, {24, 20, 157, 13});
    lblHyperlink.Create(GroupBox3, SettingHomepage(), {24, 37, 124, 13});
    lblHyperlink.SetHint("Visit the Lumaro homepage");
    lblHyperlink.SetFontColor(Blue);
    lblHyperlink.SetFontStyle({.Underline = true});
    Memo1.Create(GroupBox3, FreeUseNotice, {16, 56, 257, 65});

    PageControl1.SetActivePage(&TabSheet1);

    // Events and their handlers, bound after the initial values so that setting those raises nothing.
    OnCreate = Handler(this, &TfrmMain::FormCreate);
    OnCloseQuery = Handler(this, &TfrmMain::FormCloseQuery);
    OnClose = Handler(this, &TfrmMain::FormClose);
    btnInstall.OnClick = Handler(this, &TfrmMain::btnInstallClick);
    btnUninstall.OnClick = Handler(this, &TfrmMain::btnUninstallClick);
    btnTest.OnClick = Handler(this, &TfrmMain::btnTestClick);
    btnExit.OnClick = Handler(this, &TfrmMain::btnExitClick);
    btnAdd.OnClick = Handler(this, &TfrmMain::btnAddClick);
    btnRemove.OnClick = Handler(this, &TfrmMain::btnRemoveClick);
    rgSource.OnClick = Handler(this, &TfrmMain::rgSourceClick);
    rgPosition.OnClick = Handler(this, &TfrmMain::rgPositionClick);
    previewCount.OnClick = Handler(this, &TfrmMain::previewCountClick);
    cbShowSize.OnClick = Handler(this, &TfrmMain::cbShowSizeClick);
    lblHyperlink.OnClick = Handler(this, &TfrmMain::lblHyperlinkClick);
}

std::string TfrmMain::ShortcutPath() {
    return GetSpecialFolderPath(CSIDL_STARTUP) + "\\" + Application.Title + ".lnk";
}

void TfrmMain::FormCreate(TObject* Sender) {
    try {
        LoadSettings();
    } catch (...) {
        // Shown as any failure of an event is; with no window and no cycle nothing could end the
        // program afterwards, so it ends here.
        Application.HandleException(std::current_exception());
        Application.Terminate();
        return;
    }
    SetModified(false);
    const int arguments = ProcessArgumentCount();
    if (arguments == 0) {
        // Started by hand.
        PageControl1.SetActivePage(&TabSheet1);
        Show();
        UpdateInstallStatus();
    } else if (arguments == 1) {
        // Started by the startup shortcut: one change, then the program ends. The argument itself is
        // not read; the settings came from the shortcut file.
        SetWindowState(TWindowState::wsMinimized);
        frmPreview->StartCycle(false);
        if (previewCount.Position() != 0) {
            frmPreview->Show();
        }
    } else {
        // Nothing to run and nothing shown that could end the program.
        Application.Terminate();
    }
}

std::string TfrmMain::BuildSettings() {
    return BuildSettingsString(previewCount.Position(), rgSource.ItemIndex(), rgPosition.ItemIndex(),
                               cbShowSize.Checked(), lbTags.ItemList());
}

void TfrmMain::ParseSettings(const std::string& S) {
    const std::vector<std::string> fields = SplitSettingsArgument(S);
    if (fields.size() >= 4) {
        // The up-down holds a 16-bit position and takes the low bits, without a range test.
        previewCount.SetPosition(StrToInt(fields[0]));
        // Too large leaves the selection; negative goes to the group, which selects nothing.
        if (const int32_t source = StrToInt(fields[1]); source < rgSource.Count()) {
            rgSource.SetItemIndex(source);
        }
        if (const int32_t position = StrToInt(fields[2]); position < rgPosition.Count()) {
            rgPosition.SetItemIndex(position);
        }
        cbShowSize.SetChecked(fields[3] == "1");
    }
    lbTags.Clear();
    for (size_t i = 4; i < fields.size(); ++i) {
        const std::string& tag = fields[i];
        if (!AllBlank(tag) && lbTags.IndexOf(tag) < 0) {
            lbTags.Add(tag);
        }
    }
}

void TfrmMain::LoadSettings() {
    TLinkInfo info;
    if (ReadLink(ShortcutPath(), info) && !info.PathName.empty()) {
        ParseSettings(info.Arguments);
    }
}

TInstallOutcome TfrmMain::InstallToStartup() {
    if (lbTags.Count() == 0) {
        return TInstallOutcome::NoTags;
    }
    const std::string folder = GetSpecialFolderPath(CSIDL_STARTUP);
    // One command-line argument whatever the tags hold; longer than the shortcut reads back, the last
    // tags would be lost at the next start.
    const std::string arguments = BuildShortcutArguments(BuildSettings());
    if (!ShortcutArgumentsFit(arguments)) {
        MessageDlg(TooLongForShortcut, TMsgDlgType::mtWarning, mbOK);
        return TInstallOutcome::TagsTooLong;
    }
    if (!CreateLinkInFolder(Application.Title, folder, ExecutablePath(), arguments, ShortcutDescription)) {
        ShowMessage(InstallFailed);
        return TInstallOutcome::NotWritten;
    }
    UpdateInstallStatus();
    SetModified(false);
    return TInstallOutcome::Installed;
}

void TfrmMain::UpdateInstallStatus() {
    const bool installed = FileExists(ShortcutPath());
    lblInstalled.SetVisible(installed);
    lblNotInstalled.SetVisible(!installed);
    btnUninstall.SetEnabled(installed);
}

void TfrmMain::SetModified(bool Value) {
    btnInstall.SetFontStyle(Value ? TFontStyles{.Bold = true} : TFontStyles{});
}

void TfrmMain::btnInstallClick(TObject* Sender) {
    if (lbTags.Count() == 0) {
        MessageDlg("At least one tag must be entered", TMsgDlgType::mtWarning, mbOK);
        return;
    }
    InstallToStartup();
}

void TfrmMain::btnUninstallClick(TObject* Sender) {
    const std::string path = ShortcutPath();
    if (!FileExists(path)) {
        return;
    }
    if (DeleteFileA(path.c_str())) {
        UpdateInstallStatus();
    } else {
        ShowMessage(UninstallFailed);
    }
}

void TfrmMain::btnAddClick(TObject* Sender) {
    std::string entry;
    if (!InputQuery("Add tag", "", entry)) {
        return;
    }
    const std::string tag = TrimBlanks(entry);
    if (tag.empty()) {
        return;
    }
    if (lbTags.IndexOf(tag) < 0) {
        lbTags.Add(tag);
        SetModified(true);
    } else {
        MessageDlg("\"" + tag + "\" already in list", TMsgDlgType::mtWarning, mbOK);
    }
}

void TfrmMain::btnRemoveClick(TObject* Sender) {
    const int selected = lbTags.ItemIndex();
    if (selected < 0) {
        MessageDlg("Select tag to remove", TMsgDlgType::mtWarning, mbOK);
        return;
    }
    lbTags.Delete(selected);
    SetModified(true);
}

void TfrmMain::rgSourceClick(TObject* Sender) {
    SetModified(true);
}

void TfrmMain::rgPositionClick(TObject* Sender) {
    SetModified(true);
}

void TfrmMain::cbShowSizeClick(TObject* Sender) {
    SetModified(true);
}

void TfrmMain::previewCountClick(TObject* Sender, TUDBtnType Button) {
    SetModified(true);
}

void TfrmMain::btnTestClick(TObject* Sender) {
    // The cycle reads the controls as they stand, saved or not, and comes back here when it ends.
    Hide();
    frmPreview->StartCycle(true);
    frmPreview->Show();
}

void TfrmMain::btnExitClick(TObject* Sender) {
    Application.Terminate();
}

void TfrmMain::FormCloseQuery(TObject* Sender, bool& CanClose) {
    if (btnInstall.FontStyle() != TFontStyles{.Bold = true}) {
        return;
    }
    switch (MessageDlg("You have unsaved changes. Save before exiting?", TMsgDlgType::mtConfirmation,
                       mbYes | mbNo | mbCancel)) {
    case mrYes:
        // Refused as too long, the tags wait in the window for the user to remove some, as the warning
        // asks; closing would lose them. Any other outcome lets the close go on.
        if (InstallToStartup() == TInstallOutcome::TagsTooLong) {
            CanClose = false;
        }
        break;
    case mrNo:
        break;
    default:
        CanClose = false;
        break;
    }
}

void TfrmMain::FormClose(TObject* Sender, TCloseAction& Action) {
    // Not the main window, yet closing it ends the program.
    Application.Terminate();
}

void TfrmMain::lblHyperlinkClick(TObject* Sender) {
    // The shell runs whatever it is handed; only a web address goes to the browser.
    const std::string address = SettingHomepage();
    if (IsWebAddress(address)) {
        ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}
