#pragma once

// Modal dialogs: the message dialog with its button sets, the plain message box and the input dialog.
// Each runs a nested message loop, so timers go on firing while it is open; the application's other
// windows take no input meanwhile.

#include <string>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button sets in the order the buttons appear.
enum TMsgDlgButton : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbRetry = 16 };
using TMsgDlgButtons = unsigned;

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrRetry = 4, mrYes = 6, mrNo = 7 };

// Captioned "Warning", "Error", "Information" or "Confirm" by its type, mtCustom with the application
// title. The default button is OK when there is one, else Yes, else Retry; Escape and the close box
// answer Cancel where there is one (else No, else OK).
TModalResult MessageDlg(const std::string& Message, TMsgDlgType Type, TMsgDlgButtons Buttons);

// Captioned with the application title, one OK button, no icon.
void ShowMessage(const std::string& Message);

// A caption, a prompt, an entry of at most 255 characters that starts with `Value`, OK and Cancel.
// True, with `Value` set to the entry, when OK was pressed.
bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value);
