#pragma once

// Windows only: string values of one registry key, opened under a root key.

#include "platform/Exception.h"

#include <windows.h>

#include <string>

// A value of another type than text, or a read or write that the system refused.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// An open registry key, closed by its owner's end.
class TUniqueKey {
public:
    TUniqueKey() = default;
    explicit TUniqueKey(HKEY Key) : FKey(Key) {}
    TUniqueKey(const TUniqueKey&) = delete;
    TUniqueKey& operator=(const TUniqueKey&) = delete;
    TUniqueKey(TUniqueKey&& Other) noexcept : FKey(Other.FKey) { Other.FKey = nullptr; }
    TUniqueKey& operator=(TUniqueKey&& Other) noexcept;
    ~TUniqueKey() { Reset(); }

    HKEY Get() const { return FKey; }
    explicit operator bool() const { return FKey != nullptr; }
    void Reset(HKEY Key = nullptr);

private:
    HKEY FKey = nullptr;
};

class TRegistry {
public:
    // Root HKEY_CURRENT_USER, read and write access.
    TRegistry() = default;

    HKEY RootKey = HKEY_CURRENT_USER;
    REGSAM Access = KEY_ALL_ACCESS;

    // Opens `Key` below RootKey (a leading backslash is allowed); creates it only when `CanCreate`.
    // False when it cannot be opened. An open key is closed first.
    bool OpenKey(const std::string& Key, bool CanCreate);
    void CloseKey() { FKey.Reset(); }
    bool HasKey() const { return static_cast<bool>(FKey); }

    // The text of a string value; "" when the value does not exist. ERegistryException for a value
    // of another type and for any other failure.
    std::string ReadString(const std::string& Name) const;
    // Writes the value as REG_SZ; ERegistryException when the system refuses.
    void WriteString(const std::string& Name, const std::string& Value) const;

private:
    TUniqueKey FKey;
};
