// Files as strings of bytes. Failures throw std::system_error with the path in its message. For any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace soma::files {

// Nothing when there is no such file.
std::optional<std::string> Read(const std::filesystem::path& file);

// The end of the file: at most that many bytes. Nothing when there is no such file.
std::optional<std::string> ReadTail(const std::filesystem::path& file, std::size_t bytes);

// Writes, syncs and renames, so that a failure or a crash leaves either the old file or the new one. Like Append, it
// makes missing folders, and what it creates is private to the user.
void Replace(const std::filesystem::path& file, std::string_view bytes);
void Append(const std::filesystem::path& file, std::string_view bytes);

void CreateFolders(const std::filesystem::path& folder);

// A new folder of a name no one else has, below the parent and readable by the user alone (mode 0700).
std::filesystem::path CreatePrivateFolder(const std::filesystem::path& parent, std::string_view prefix);
// Creates the file, which must not exist yet, not even as a link, writes and syncs it, with the mode given.
void WriteNew(const std::filesystem::path& file, std::string_view bytes, unsigned mode);

// Removes what a Replace cut short by a crash left in the folder or below it: files named as its temporaries are,
// private to the user, and last written longer ago than `age`, so that one a running Replace still writes stays.
// Gives how many went. Any failure leaves the file where it is.
int RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds age);

// 0 when there is no such file.
std::uintmax_t Size(const std::filesystem::path& file);

// The path of a name that came from outside. Nothing if it is empty, absolute, or has a ".." step.
std::optional<std::filesystem::path> Inside(const std::filesystem::path& folder, std::string_view relative);

} // namespace soma::files
