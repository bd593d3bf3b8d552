/*
 * Writes the parts to the sibling through POSIX calls, syncs and closes it, and only then renames
 * it over the target. One error variable carries the first failure through these steps: once it is
 * set, the rename is skipped and the sibling is removed.
 */
#include "platform/FileReplace.h"

#include "platform/FileErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// errno of the first step that fails, or 0.
int WriteAll(int File, std::initializer_list<std::string_view> Parts) {
    for (std::string_view part : Parts) {
        while (!part.empty()) {
            const ssize_t written = ::write(File, part.data(), part.size());
            if (written < 0) {
                // A signal interrupted the call before it wrote anything, so the same bytes are
                // tried again.
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            if (written == 0) {
                return ENOSPC;
            }
            // A write may take only part of the bytes: of 10 with 4 taken, 6 remain for the next
            // turn.
            part.remove_prefix(static_cast<size_t>(written));
        }
    }
    return ::fsync(File) == 0 ? 0 : errno;
}

} // namespace

void ReplaceFileContents(const std::string& Path, std::initializer_list<std::string_view> Parts) {
    const std::string sibling = ReplacementFileName(Path);
    const int file = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        const int error = errno;
        throw EFCreateError(Path, std::strerror(error));
    }
    int error = WriteAll(file, Parts);
    // The file is closed even after a failed write, whose earlier error is then kept.
    if (::close(file) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(sibling.c_str(), Path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(sibling.c_str());
        throw EFCreateError(Path, std::strerror(error));
    }
}
