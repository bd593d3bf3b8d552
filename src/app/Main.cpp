#include "app/Main.h"

#include "app/CommandLine.h"
#include "app/Resources.h"
#include "platform/Settings.h"

TfrmMain* frmMain = nullptr;

namespace {

const COLORREF Maroon = RGB(128, 0, 0);
const COLORREF Green = RGB(0, 128, 0);
const COLORREF Blue = RGB(0, 0, 255);

const char MakerNotice[] = "Written by the Lumaro developers";
const char FreeUseNotice[] = "Lumaro is free software: you may use it as much as you like, and you may give "
                             "copies of it to anyone, free of charge.";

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

void TfrmMain::FormCreate(TObject* Sender) {
    // Started by hand, without arguments: the settings window on its "Tags" page. The other run
    // modes come with the change cycle.
    if (ProcessArgumentCount() == 0) {
        PageControl1.SetActivePage(&TabSheet1);
        Show();
    }
}

// Bound here; their behaviour comes with the settings, the tag list and the change cycle.
void TfrmMain::FormCloseQuery(TObject* Sender, bool& CanClose) {}
void TfrmMain::btnInstallClick(TObject* Sender) {}
void TfrmMain::btnUninstallClick(TObject* Sender) {}
void TfrmMain::btnTestClick(TObject* Sender) {}
void TfrmMain::btnExitClick(TObject* Sender) {}
void TfrmMain::btnAddClick(TObject* Sender) {}
void TfrmMain::btnRemoveClick(TObject* Sender) {}
void TfrmMain::rgSourceClick(TObject* Sender) {}
void TfrmMain::rgPositionClick(TObject* Sender) {}
void TfrmMain::previewCountClick(TObject* Sender, TUDBtnType Button) {}
void TfrmMain::cbShowSizeClick(TObject* Sender) {}
void TfrmMain::lblHyperlinkClick(TObject* Sender) {}
