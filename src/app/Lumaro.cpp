// The program's entry: the application object, the two windows, the message loop.

#include "app/Main.h"
#include "app/Preview.h"
#include "platform/ui/Application.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application.Initialize();
    // The preview window comes first and so becomes the main window; the settings window's creation
    // handler chooses what is shown.
    Application.CreateForm(frmPreview);
    Application.CreateForm(frmMain);
    Application.ShowMainForm = false;
    Application.Run();
    Application.DestroyForms();
    Application.Finalize();
    return 0;
}
