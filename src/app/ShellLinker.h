#pragma once

// Windows only: shortcut (.lnk) files through the shell's link object, and special-folder paths.
// Plain routines without state; each link call creates its own shell-link object.

#include "platform/ui/WindowState.h"

#include <windows.h>

#include <shtypes.h>

#include <cstdint>
#include <string>
#include <utility>

// Owns a shell item-id list and frees it with the shell's allocator. Non-copyable, movable.
class TItemIdList {
public:
    TItemIdList() = default;
    explicit TItemIdList(PIDLIST_ABSOLUTE list) noexcept : List(list) {}
    ~TItemIdList() { Reset(); }

    TItemIdList(const TItemIdList&) = delete;
    TItemIdList& operator=(const TItemIdList&) = delete;
    TItemIdList(TItemIdList&& other) noexcept : List(std::exchange(other.List, nullptr)) {}
    TItemIdList& operator=(TItemIdList&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.List, nullptr));
        }
        return *this;
    }

    PIDLIST_ABSOLUTE Get() const noexcept { return List; }
    explicit operator bool() const noexcept { return List != nullptr; }

    // Frees the current list and takes `list` in its place.
    void Reset(PIDLIST_ABSOLUTE list = nullptr) noexcept;
    // Frees the current list and hands out the slot for a call that returns a new one.
    PIDLIST_ABSOLUTE* Receive() noexcept {
        Reset();
        return &List;
    }
    // Gives up ownership without freeing.
    PIDLIST_ABSOLUTE Release() noexcept { return std::exchange(List, nullptr); }

private:
    PIDLIST_ABSOLUTE List = nullptr;
};

// What a shortcut holds, as ReadLink hands it back. A default-constructed record is the cleared one.
struct TLinkInfo {
    std::string PathName;
    TItemIdList IDList;
    std::string WorkingDirectory;
    std::string Arguments;
    std::string Description;
    std::string IconLocation;
    int32_t IconIndex = 0;
    uint16_t HotKey = 0;
    TWindowState ShowState = wsNormal;
};

// The show command a shortcut stores for a window state: minimized starts without activation.
int WindowStateToShowCmd(TWindowState state);
// The window state of a stored show command.
TWindowState ShowCmdToWindowState(int showCmd);

// Writes the shortcut file `LinkFile`; true only when the file was saved. `IDList` (not taken over) names
// the target as an item-id list in place of `Target` when given; a `HotKey` of 0 sets none.
bool CreateLink(const std::string& LinkFile, const std::string& Target, const std::string& Description,
                const std::string& WorkingDirectory, const std::string& Arguments,
                const std::string& IconFile, int32_t IconIndex, uint16_t HotKey, TWindowState ShowState,
                PCIDLIST_ABSOLUTE IDList = nullptr);

// Writes `Folder`\`Name`.lnk starting `Target` in its own folder, with the target's first icon.
bool CreateLinkInFolder(const std::string& Name, const std::string& Folder, const std::string& Target,
                        const std::string& Arguments, const std::string& Description);

// Reads the shortcut file `LinkFile` into `Info`. False, with `Info` cleared, when the file is missing,
// unreadable or no shortcut. Texts come back with at most 259 characters.
bool ReadLink(const std::string& LinkFile, TLinkInfo& Info);

// The file-system path of a special folder (a CSIDL value) as the shell gives it (a folder below a drive's
// root ends without a separator); empty when the shell knows no such folder or it has no file-system path.
std::string GetSpecialFolderPath(int Folder);
