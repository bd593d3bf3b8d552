#include "platform/FileStream.h"

#include "platform/FileErrors.h"
#include "platform/SystemError.h"

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName) {
    FHandle = CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE) {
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
        FHandle = INVALID_HANDLE_VALUE;
    }
}

void TFileStream::Write(const char* Data, size_t Size) {
    while (Size > 0) {
        const DWORD chunk = Size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(Size);
        DWORD written = 0;
        DWORD error = ERROR_SUCCESS;
        if (FHandle == INVALID_HANDLE_VALUE) {
            error = ERROR_INVALID_HANDLE;
        } else if (!WriteFile(FHandle, Data, chunk, &written, nullptr)) {
            error = GetLastError();
        } else if (written == 0) {
            error = ERROR_HANDLE_DISK_FULL; // a file on a disk takes every byte or fails
        }
        if (error != ERROR_SUCCESS) {
            throw Exception("Stream write error. " + SystemErrorMessage(error));
        }
        Data += written;
        Size -= written;
    }
}
