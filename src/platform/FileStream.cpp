#include "platform/FileStream.h"

#include "platform/FileErrors.h"
#include "platform/SystemError.h"

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName) {
    FHandle = CreateFileA(FileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE) {
        throw EFCreateError(FileName, SystemErrorMessage(GetLastError()));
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
        if (FHandle == INVALID_HANDLE_VALUE || !WriteFile(FHandle, Data, chunk, &written, nullptr) ||
            written != chunk) {
            throw Exception("Stream write error");
        }
        Data += chunk;
        Size -= chunk;
    }
}
