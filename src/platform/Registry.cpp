/*
 * Reads and writes text values of one registry key, whose handle TRegistry keeps in a TUniqueKey.
 * OpenKey has to succeed before values are read or written; it reports failure by its result,
 * while ReadString and WriteString throw.
 */
#include "platform/Registry.h"

#include <vector>

TUniqueKey& TUniqueKey::operator=(TUniqueKey&& Other) noexcept {
    // Without this check a self-move would close the key and leave the object empty.
    if (this != &Other) {
        Reset(Other.FKey);
        // Ownership has moved; otherwise both objects would close the same handle.
        Other.FKey = nullptr;
    }
    return *this;
}

void TUniqueKey::Reset(HKEY Key) {
    if (FKey != nullptr) {
        RegCloseKey(FKey);
    }
    FKey = Key;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
    // Closed before the attempt, so after a failed open HasKey is false and the previous key is
    // not used by mistake.
    CloseKey();
    const std::string path = !Key.empty() && Key.front() == '\\' ? Key.substr(1) : Key;
    HKEY opened = nullptr;
    LONG status;
    if (CanCreate) {
        status = RegCreateKeyExA(RootKey, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access, nullptr,
                                 &opened, nullptr);
    } else {
        status = RegOpenKeyExA(RootKey, path.c_str(), 0, Access, &opened);
    }
    if (status != ERROR_SUCCESS) {
        return false;
    }
    FKey.Reset(opened);
    return true;
}

std::string TRegistry::ReadString(const std::string& Name) const {
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call gives only the type and the size in bytes.
    LONG status = RegQueryValueExA(FKey.Get(), Name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        return "";
    }
    if (status != ERROR_SUCCESS) {
        throw ERegistryException("Failed to get data for '" + Name + "'");
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        throw ERegistryException("Invalid data type for '" + Name + "'");
    }
    // The value may grow between the two calls: ask again with the size it then needs.
    std::vector<char> data;
    do {
        // The extra byte keeps the buffer from being empty when the value holds no data.
        data.resize(size + 1);
        size = static_cast<DWORD>(data.size());
        // On ERROR_MORE_DATA the call leaves the size now needed in `size`, and the next turn
        // allocates it.
        status = RegQueryValueExA(FKey.Get(), Name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size);
    } while (status == ERROR_MORE_DATA);
    if (status != ERROR_SUCCESS) {
        throw ERegistryException("Failed to get data for '" + Name + "'");
    }
    // Checked again, since the value may have been replaced by one of another type after the first
    // query.
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        throw ERegistryException("Invalid data type for '" + Name + "'");
    }
    // The stored bytes need not end in a zero; the text ends at the first one.
    std::string text(data.data(), std::min<size_t>(size, data.size()));
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

void TRegistry::WriteString(const std::string& Name, const std::string& Value) const {
    // The size counts the terminating zero: "abc" is stored as 4 bytes.
    const LONG status =
        RegSetValueExA(FKey.Get(), Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                       static_cast<DWORD>(Value.size() + 1));
    if (status != ERROR_SUCCESS) {
        throw ERegistryException("Failed to set data for '" + Name + "'");
    }
}
