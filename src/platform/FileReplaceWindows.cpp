#include "platform/FileReplace.h"

#include "platform/FileErrors.h"
#include "platform/FileStream.h"
#include "platform/SystemError.h"

#include <windows.h>

namespace {

// The system's error code of the first step that fails, or ERROR_SUCCESS.
DWORD WriteAll(HANDLE File, std::initializer_list<std::string_view> Parts) {
    for (std::string_view part : Parts) {
        if (const DWORD error = WriteWholly(File, part.data(), part.size()); error != ERROR_SUCCESS) {
            return error;
        }
    }
    return FlushFileBuffers(File) ? ERROR_SUCCESS : GetLastError();
}

} // namespace

void ReplaceFileContents(const std::string& Path, std::initializer_list<std::string_view> Parts) {
    const std::string sibling = ReplacementFileName(Path);
    HANDLE file = CreateFileA(sibling.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw EFCreateError(Path, SystemErrorMessage(error));
    }
    DWORD error = WriteAll(file, Parts);
    if (!CloseHandle(file) && error == ERROR_SUCCESS) {
        error = GetLastError();
    }
    // Write-through: the new name is on the disk when the call returns, not only in the cache.
    if (error == ERROR_SUCCESS &&
        !MoveFileExA(sibling.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileA(sibling.c_str());
        throw EFCreateError(Path, SystemErrorMessage(error));
    }
}
