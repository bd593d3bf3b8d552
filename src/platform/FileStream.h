#pragma once

// Windows only: a file opened in create mode, written as the sink of a download.

#include "platform/http/HttpClient.h"

#include <windows.h>

#include <string>

// Writes all of Data to File; the system's error code of the write that failed, or ERROR_SUCCESS.
DWORD WriteWholly(HANDLE File, const char* Data, size_t Size);

class TFileStream : public ByteSink {
public:
    // Creates the file, or empties an existing one, and holds it for reading and writing with no
    // sharing while it is open. EFCreateError ("Cannot create file ...", with the system's reason)
    // when that fails.
    explicit TFileStream(const std::string& FileName);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    // Exception "Stream write error in file \"<FileName>\". <reason>" when the system does not take the
    // bytes, the reason being the system's text for the error (a full disk, say).
    void Write(const char* Data, size_t Size) override;
    void Close();

    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};
