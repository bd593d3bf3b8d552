/*
 * Builds each exception's message from the file name and the reason, and keeps the bare name in
 * FileName for handlers that need it.
 */
#include "platform/FileErrors.h"

EFOpenError::EFOpenError(const std::string& fileName, const std::string& reason)
    : Exception("Cannot open file \"" + fileName + "\". " + reason), FileName(fileName) {}

EFOpenError::~EFOpenError() = default;

EFCreateError::EFCreateError(const std::string& fileName, const std::string& reason)
    : Exception("Cannot create file \"" + fileName + "\". " + reason), FileName(fileName) {}

EFCreateError::~EFCreateError() = default;
