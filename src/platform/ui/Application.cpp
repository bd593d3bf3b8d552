/*
 * Runs the message loop and keeps two lists of forms: a registry of plain pointers that serves to
 * route keys, and the owning list whose entries are destroyed last to first. Run and
 * ProcessMessages both pass their messages to HandleMessage, which offers them to the form owning
 * the root window before dispatching them. Both loops stop at WM_QUIT, which Terminate posts.
 */
#include "platform/ui/Application.h"

#include "platform/ui/ApplicationTitle.h"
#include "platform/ui/Form.h"

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>

TApplication Application;

TApplication::TApplication() : Title(ModuleApplicationTitle()) {}

TApplication::~TApplication() {
    // Forms still owned at the end go before COM does.
    DestroyForms();
    Finalize();
}

void TApplication::Initialize() {
    if (!FComInitialized) {
        // S_FALSE, for a thread where COM was already initialised, counts as success too and needs
        // its own CoUninitialize.
        FComInitialized = SUCCEEDED(CoInitialize(nullptr));
    }
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
}

void TApplication::Finalize() {
    if (FComInitialized) {
        // Cleared so that the destructor's call after an explicit Finalize does not uninitialise
        // COM twice.
        FComInitialized = false;
        CoUninitialize();
    }
}

void TApplication::DestroyForms() {
    while (!FOwnedForms.empty()) {
        FOwnedForms.pop_back();
    }
}

void TApplication::AddForm(TForm* Form) {
    FForms.push_back(Form);
    // Once RemoveForm has cleared the main form, the next form to register takes its place.
    if (FMainForm == nullptr) {
        FMainForm = Form;
    }
}

void TApplication::RemoveForm(TForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FMainForm == Form) {
        FMainForm = nullptr;
    }
}

bool TApplication::HandleMessage(MSG& Message) {
    // Tab, arrow and Enter navigation inside the form that owns the message's window.
    HWND root = Message.hwnd != nullptr ? GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr) {
        for (TForm* form : FForms) {
            // IsDialogMessageA dispatches what it handles by itself, so a true result must not
            // reach DispatchMessageA again.
            if (form->Handle() == root && (form->DialogKey(Message) || IsDialogMessageA(root, &Message))) {
                return true;
            }
        }
    }
    TranslateMessage(&Message);
    DispatchMessageA(&Message);
    return true;
}

void TApplication::Run() {
    FTerminated = false;
    if (ShowMainForm && FMainForm != nullptr) {
        FMainForm->Show();
    }
    MSG message;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; either ends the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        HandleMessage(message);
    }
    FTerminated = true;
}

void TApplication::ProcessMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the loop that waits for it.
            FTerminated = true;
            // PM_REMOVE has already taken the message out, so it is posted anew with the same exit
            // code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        HandleMessage(message);
    }
}

void TApplication::Terminate() {
    FTerminated = true;
    PostQuitMessage(0);
}

void TApplication::ShowException(const std::string& Message) {
    HWND owner = GetActiveWindow();
    MessageBoxA(owner, Message.c_str(), Title.c_str(),
                MB_ICONERROR | MB_OK | (owner == nullptr ? MB_TASKMODAL : 0));
}

void TApplication::HandleException(std::exception_ptr Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Unknown exception");
    }
}
