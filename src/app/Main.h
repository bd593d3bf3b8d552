#pragma once

// The settings window: the tag list, the options, the installation status and the About page. While
// the program runs its controls are the settings; between runs they live in the startup shortcut's
// argument.

#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/UpDown.h"

#include <string>

// What an install came to. Tags too long for the shortcut are refused: only the user can shorten them.
enum class TInstallOutcome { Installed, NoTags, TagsTooLong, NotWritten };

class TfrmMain : public TForm {
public:
    TfrmMain();

    TGroupBox GroupBox1;
    TButton btnInstall;
    TButton btnUninstall;
    TButton btnTest;
    TButton btnExit;
    TXPManifest XPManifest1;
    TLabel lblNotInstalled;
    TLabel lblInstalled;
    TPageControl PageControl1;
    TTabSheet TabSheet1;
    TTabSheet TabSheet2;
    TTabSheet TabSheet3;
    TListBox lbTags;
    TButton btnAdd;
    TButton btnRemove;
    TRadioGroup rgSource;
    TGroupBox GroupBox2;
    TLabel Label1;
    TGroupBox GroupBox3;
    TLabel Label2;
    TLabel lblHyperlink;
    TMemo Memo1;
    TRadioGroup rgPosition;
    TEdit edtPreviewCount;
    TUpDown previewCount;
    TGroupBox GroupBox4;
    TCheckBox cbShowSize;

    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void btnInstallClick(TObject* Sender);
    void btnUninstallClick(TObject* Sender);
    void btnTestClick(TObject* Sender);
    void btnExitClick(TObject* Sender);
    void btnAddClick(TObject* Sender);
    void btnRemoveClick(TObject* Sender);
    void rgSourceClick(TObject* Sender);
    void rgPositionClick(TObject* Sender);
    void previewCountClick(TObject* Sender, TUDBtnType Button);
    void cbShowSizeClick(TObject* Sender);
    void lblHyperlinkClick(TObject* Sender);

    // The settings string of the controls as they stand.
    std::string BuildSettings();
    // Applies a shortcut's argument text to the controls. A numeric field that is no integer raises
    // EConvertError; the fields before it stay applied.
    void ParseSettings(const std::string& S);
    // Applies the startup shortcut's settings, when there is a shortcut with a target.
    void LoadSettings();
    // Writes the startup shortcut with the current settings; says itself when it cannot, except with
    // no tag at all.
    TInstallOutcome InstallToStartup();
    // Shows whether the startup shortcut exists.
    void UpdateInstallStatus();
    // The unsaved-changes mark: Install's font is bold while set.
    void SetModified(bool Value);

    // The Startup folder, "\", the application title, ".lnk"; formed afresh at every use.
    static std::string ShortcutPath();
};

extern TfrmMain* frmMain;
