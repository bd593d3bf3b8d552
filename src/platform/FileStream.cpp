/*
 * Sends bytes to a Win32 file handle that the stream owns until Close; Write turns the error code
 * from WriteWholly, which also serves bare handles, into an exception.
 */
#include "platform/FileStream.h"

#include "platform/FileErrors.h"
#include "platform/SystemError.h"

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName) {
    FHandle = CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE) {
        // Taken at once, since later system calls can overwrite the thread's last error.
        const DWORD error = GetLastError();
        throw EFCreateError(FileName, SystemErrorMessage(error));
    }
}

TFileStream::~TFileStream() {
    Close();
}

void TFileStream::Close() {
    if (FHandle != INVALID_HANDLE_VALUE) {
        CloseHandle(FHandle);
        // Makes a second Close, or the destructor after it, do nothing, and a later Write fail
        // with ERROR_INVALID_HANDLE.
        FHandle = INVALID_HANDLE_VALUE;
    }
}

DWORD WriteWholly(HANDLE File, const char* Data, size_t Size) {
    if (File == INVALID_HANDLE_VALUE) {
        return ERROR_INVALID_HANDLE;
    }
    while (Size > 0) {
        // WriteFile takes a 32-bit count, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD chunk = Size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(Size);
        DWORD written = 0;
        if (!WriteFile(File, Data, chunk, &written, nullptr)) {
            return GetLastError();
        }
        if (written == 0) {
            return ERROR_HANDLE_DISK_FULL; // a file on a disk takes every byte or fails
        }
        Data += written;
        Size -= written;
    }
    return ERROR_SUCCESS;
}

void TFileStream::Write(const char* Data, size_t Size) {
    if (const DWORD error = WriteWholly(FHandle, Data, Size); error != ERROR_SUCCESS) {
        throw Exception("Stream write error in file \"" + FFileName + "\". " + SystemErrorMessage(error));
    }
}
