#include "app/ShellLinker.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// Owns one COM interface pointer. Non-copyable, movable.
template <class T> class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() { Reset(); }

    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& other) noexcept : Ptr(std::exchange(other.Ptr, nullptr)) {}
    TComPtr& operator=(TComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            Ptr = std::exchange(other.Ptr, nullptr);
        }
        return *this;
    }

    T* operator->() const noexcept { return Ptr; }
    explicit operator bool() const noexcept { return Ptr != nullptr; }

    void Reset() noexcept {
        if (Ptr != nullptr) {
            std::exchange(Ptr, nullptr)->Release();
        }
    }
    // The slot for a call that hands out a new reference.
    void** Receive() noexcept {
        Reset();
        return reinterpret_cast<void**>(&Ptr);
    }

private:
    T* Ptr = nullptr;
};

// Initialises COM for the calling thread for the lifetime of the object. Only an initialisation that
// succeeded (S_OK, or S_FALSE when the thread already had one) is undone, so a thread whose apartment
// kind differs keeps its own initialisation.
class TComInitialization {
public:
    TComInitialization() noexcept : Result(CoInitialize(nullptr)) {}
    ~TComInitialization() {
        if (SUCCEEDED(Result)) {
            CoUninitialize();
        }
    }
    TComInitialization(const TComInitialization&) = delete;
    TComInitialization& operator=(const TComInitialization&) = delete;

private:
    HRESULT Result;
};

// The shell-link object with the interface that loads and saves it.
struct TShellLinkObject {
    TComPtr<IShellLinkA> Link;
    TComPtr<IPersistFile> File;
};

bool CreateShellLinkObject(TShellLinkObject& object) {
    if (CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                         object.Link.Receive()) != S_OK ||
        !object.Link) {
        return false;
    }
    return object.Link->QueryInterface(IID_IPersistFile, object.File.Receive()) == S_OK && object.File;
}

// The file name in UTF-16 with its terminator; false when it does not fit MAX_PATH characters. A name with
// an embedded zero would name another file than asked for, so it is refused too.
bool ToWideFileName(const std::string& name, wchar_t (&buffer)[MAX_PATH]) {
    if (name.find('\0') != std::string::npos) {
        return false;
    }
    return MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, buffer, MAX_PATH) != 0;
}

// The folder part of `path` up to and including its last '\' or ':', stepping over the trail bytes of
// double-byte characters, which may look like a separator.
std::string FolderOf(const std::string& path) {
    size_t end = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '\\' || c == ':') {
            end = i + 1;
        } else if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < path.size()) {
            ++i;
        }
    }
    return path.substr(0, end);
}

// A getter's buffer up to its first zero; the last character is forced to zero because a getter whose
// text does not fit may fill the buffer without a terminator.
std::string TextOf(char (&buffer)[MAX_PATH]) {
    buffer[MAX_PATH - 1] = '\0';
    return std::string(buffer);
}

} // namespace

void TItemIdList::Reset(PIDLIST_ABSOLUTE list) noexcept {
    if (List != nullptr && List != list) {
        ILFree(List);
    }
    List = list;
}

int WindowStateToShowCmd(TWindowState state) {
    switch (state) {
    case wsMinimized:
        return SW_SHOWMINNOACTIVE;
    case wsMaximized:
        return SW_SHOWMAXIMIZED;
    default:
        return SW_SHOWNORMAL;
    }
}

TWindowState ShowCmdToWindowState(int showCmd) {
    switch (showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        return wsMinimized;
    case SW_SHOWMAXIMIZED:
        return wsMaximized;
    default:
        return wsNormal;
    }
}

bool CreateLink(const std::string& LinkFile, const std::string& Target, const std::string& Description,
                const std::string& WorkingDirectory, const std::string& Arguments,
                const std::string& IconFile, int32_t IconIndex, uint16_t HotKey, TWindowState ShowState,
                PCIDLIST_ABSOLUTE IDList) {
    // Declared first so that the object below is released before COM is uninitialised.
    TComInitialization com;
    TShellLinkObject object;
    if (!CreateShellLinkObject(object)) {
        return false;
    }
    // The setters' results do not matter: only a saved file counts.
    object.Link->SetPath(Target.c_str());
    if (IDList != nullptr) {
        object.Link->SetIDList(IDList);
    }
    object.Link->SetDescription(Description.c_str());
    object.Link->SetWorkingDirectory(WorkingDirectory.c_str());
    object.Link->SetArguments(Arguments.c_str());
    object.Link->SetIconLocation(IconFile.c_str(), IconIndex);
    if (HotKey != 0) {
        object.Link->SetHotkey(HotKey);
    }
    object.Link->SetShowCmd(WindowStateToShowCmd(ShowState));

    wchar_t fileName[MAX_PATH];
    if (!ToWideFileName(LinkFile, fileName)) {
        return false;
    }
    return object.File->Save(fileName, TRUE) == S_OK;
}

bool CreateLinkInFolder(const std::string& Name, const std::string& Folder, const std::string& Target,
                        const std::string& Arguments, const std::string& Description) {
    return CreateLink(Folder + "\\" + Name + ".lnk", Target, Description, FolderOf(Target), Arguments, Target,
                      0, 0, wsNormal);
}

bool ReadLink(const std::string& LinkFile, TLinkInfo& Info) {
    Info = TLinkInfo{};

    char path[MAX_PATH] = {};
    char description[MAX_PATH] = {};
    char workingDirectory[MAX_PATH] = {};
    char arguments[MAX_PATH] = {};
    char iconFile[MAX_PATH] = {};
    TItemIdList idList;
    int iconIndex = 0;
    WORD hotKey = 0;
    int showCmd = 0;
    {
        TComInitialization com;
        TShellLinkObject object;
        wchar_t fileName[MAX_PATH];
        if (!CreateShellLinkObject(object) || !ToWideFileName(LinkFile, fileName)) {
            return false;
        }
        // A failed load leaves the object without an item-id list, which is checked below.
        object.File->Load(fileName, STGM_READ);
        WIN32_FIND_DATAA findData{};
        object.Link->GetPath(path, MAX_PATH, &findData, SLGP_UNCPRIORITY);
        object.Link->GetIDList(idList.Receive());
        object.Link->GetDescription(description, MAX_PATH);
        object.Link->GetWorkingDirectory(workingDirectory, MAX_PATH);
        object.Link->GetArguments(arguments, MAX_PATH);
        object.Link->GetIconLocation(iconFile, MAX_PATH, &iconIndex);
        object.Link->GetHotkey(&hotKey);
        object.Link->GetShowCmd(&showCmd);
    }
    if (!idList) {
        return false;
    }

    Info.PathName = TextOf(path);
    Info.IDList = std::move(idList);
    Info.WorkingDirectory = TextOf(workingDirectory);
    Info.Arguments = TextOf(arguments);
    Info.Description = TextOf(description);
    Info.IconLocation = TextOf(iconFile);
    if (Info.IconLocation.empty()) {
        Info.IconLocation = Info.PathName;
    }
    Info.IconIndex = iconIndex;
    Info.HotKey = hotKey;
    Info.ShowState = ShowCmdToWindowState(showCmd);
    return true;
}

std::string GetSpecialFolderPath(int Folder) {
    TItemIdList list;
    if (SHGetSpecialFolderLocation(nullptr, Folder, list.Receive()) != S_OK || !list) {
        return {};
    }
    char path[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(list.Get(), path)) {
        return {};
    }
    return TextOf(path);
}
