#pragma once

#include "platform/Exception.h"

#include <string>

// Failures to open or create a named file. The message names the file and gives the system's reason,
// as the caller found it (the C runtime's text for errno, or Windows' text for its error code).

class EFOpenError : public Exception {
public:
    // "Cannot open file \"<fileName>\". <reason>"
    EFOpenError(const std::string& fileName, const std::string& reason);
    ~EFOpenError() override;

    std::string FileName;
};

class EFCreateError : public Exception {
public:
    // "Cannot create file \"<fileName>\". <reason>"
    EFCreateError(const std::string& fileName, const std::string& reason);
    ~EFCreateError() override;

    std::string FileName;
};
