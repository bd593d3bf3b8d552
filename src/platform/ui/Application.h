#pragma once

// The application object: COM for the user-interface thread, the forms, the main form, the message
// loop and the standard error handling of exceptions that escape an event.

#include <windows.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

class TForm;

class TApplication {
public:
    TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    ~TApplication();

    // Initialises COM (single-threaded apartment) for the calling thread and the common controls.
    // COM is uninitialised again by Finalize, or at the end of the program, when it succeeded here.
    void Initialize();
    void Finalize();

    // Creates a form owned by the application. `Reference` is set before the form's creation
    // handler runs, so the handler already reaches its window through it.
    template <typename T> T& CreateForm(T*& Reference) {
        auto form = std::make_unique<T>();
        Reference = form.get();
        T& created = *form;
        FOwnedForms.push_back(std::move(form));
        created.DoCreate();
        return created;
    }
    // Destroys the owned forms, last created first.
    void DestroyForms();

    // Shows the main form (when ShowMainForm is set) and runs the message loop until Terminate.
    void Run();
    // Ends the message loop.
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Dispatches the messages waiting in the thread's queue, with the forms' keyboard navigation.
    void ProcessMessages();

    // The first form created; closing it ends the program.
    TForm* MainForm() const { return FMainForm; }
    bool ShowMainForm = true;
    std::string Title;

    // The standard error handling: a modal message box captioned with the title, the exception's
    // message, an error icon and one OK button.
    void HandleException(std::exception_ptr Error);
    void ShowException(const std::string& Message);

    // Form registry, kept by the forms themselves.
    void AddForm(TForm* Form);
    void RemoveForm(TForm* Form);
    const std::vector<TForm*>& Forms() const { return FForms; }

private:
    bool HandleMessage(MSG& Message);

    bool FComInitialized = false;
    bool FTerminated = false;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FForms;
    std::vector<std::unique_ptr<TForm>> FOwnedForms;
};

extern TApplication Application;
