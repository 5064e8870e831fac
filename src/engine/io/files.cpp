/*
 * Reads, writes and tidies files through POSIX calls, with errno turned into exceptions by Fail.
 * Read is ReadTail without a limit, and the writers share WriteAll, which also reports a
 * descriptor that could not be opened. Replace writes a temporary beside its target and renames
 * it; RemoveStaleTemporaries later finds leftovers by the name and mode such a temporary has.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soma::files {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(std::string_view action, const fs::path& path) {
    // Saved first, since building the message may itself change errno.
    const int error = errno;
    throw std::system_error(error, std::generic_category(), fmt::format("Cannot {} {}", action, path.string()));
}

// Owns the descriptor. A negative number is allowed, so that the result of an open can be wrapped
// at once and tested afterwards.
struct Descriptor {
    explicit Descriptor(int number) : number(number) {}
    Descriptor(const Descriptor&) = delete;
    ~Descriptor() {
        if (number >= 0)
            close(number);
    }

    const int number;
};

void WriteAll(const Descriptor& descriptor, std::string_view bytes, const fs::path& file) {
    // Reports the caller's failed open, so nothing that changes errno may come between that open
    // and this call.
    if (descriptor.number < 0)
        Fail("create", file);
    while (!bytes.empty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor.number, bytes.data(), bytes.size()));
        if (written < 0)
            Fail("write", file);
        // A write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(written);
    }
}

// Replace's temporaries are the file's name, a dot, and the six letters or digits that mkostemp puts in.
bool IsTemporaryName(std::string_view name) {
    // The dot and six characters. In "notes.txt.a1B2c3", 16 long, the dot must be at index 9 and
    // the last six are tested. A name of seven characters or fewer has nothing before the dot and
    // is refused.
    constexpr std::size_t kSuffix = 7;
    if (name.size() <= kSuffix || name[name.size() - kSuffix] != '.')
        return false;
    return std::ranges::all_of(name.substr(name.size() - kSuffix + 1), [](char letter) {
        return (letter >= '0' && letter <= '9') || (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
    });
}

} // namespace

std::optional<std::string> Read(const fs::path& file) {
    return ReadTail(file, SIZE_MAX);
}

std::optional<std::string> ReadTail(const fs::path& file, std::size_t bytes) {
    const Descriptor descriptor(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // ENOTDIR means that a step of the path is a file and no folder, so the file cannot exist
    // either.
    if (descriptor.number < 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    struct stat status{};
    if (descriptor.number < 0 || fstat(descriptor.number, &status) != 0)
        Fail("open", file);

    // The size is taken once, so bytes added during the read are left out. For a file of 100 bytes
    // and a limit of 30, the read starts at 70.
    std::string content(std::min<std::size_t>(bytes, status.st_size), '\0');
    const std::size_t start = status.st_size - content.size();
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t got =
            TEMP_FAILURE_RETRY(pread(descriptor.number, content.data() + done, content.size() - done, start + done));
        if (got < 0)
            Fail("read", file);
        // The file has shrunk since. Cutting the text to what was read also ends the loop.
        if (got == 0)
            content.resize(done);
        done += got;
    }
    return content;
}

void Replace(const fs::path& file, std::string_view bytes) {
    // Made absolute so that a bare name such as "a.txt" still has a folder to open and sync below.
    const fs::path folder = fs::absolute(file).parent_path();
    CreateFolders(folder);
    // In the same folder as the target, because a rename cannot cross file systems.
    std::string temporary = file.string() + ".XXXXXX";
    const Descriptor descriptor(mkostemp(temporary.data(), O_CLOEXEC));
    try {
        WriteAll(descriptor, bytes, file);
        // The bytes must be on disk before the name points to them, or a crash could leave the new
        // name with incomplete content.
        if (fsync(descriptor.number) != 0 || rename(temporary.c_str(), file.c_str()) != 0)
            Fail("replace", file);
    } catch (...) {
        if (descriptor.number >= 0)
            unlink(temporary.c_str());
        throw;
    }
    // Makes the rename last. The file is whole either way, so a failure here is none of the caller's.
    fsync(Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)).number);
}

void Append(const fs::path& file, std::string_view bytes) {
    CreateFolders(file.parent_path());
    WriteAll(Descriptor(open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600)), bytes, file);
}

void CreateFolders(const fs::path& folder) {
    // Ends the recursion: at a folder that exists, or at the empty parent of a relative path.
    if (folder.empty() || fs::exists(folder))
        return;
    CreateFolders(folder.parent_path());
    // EEXIST is no failure: another process may have made the folder since the test, or a trailing
    // slash, as in "a/b/", made it one step earlier in the recursion.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        Fail("create", folder);
}

fs::path CreatePrivateFolder(const fs::path& parent, std::string_view prefix) {
    CreateFolders(parent);
    std::string pattern = (parent / fmt::format("{}XXXXXX", prefix)).string();
    // mkdtemp makes the folder with mode 0700 under a name that did not exist.
    if (mkdtemp(pattern.data()) == nullptr)
        Fail("create a folder in", parent);
    return pattern;
}

void WriteNew(const fs::path& file, std::string_view bytes, unsigned mode) {
    const Descriptor descriptor(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    WriteAll(descriptor, bytes, file);
    if (fsync(descriptor.number) != 0)
        Fail("sync", file);
}

int RemoveStaleTemporaries(const fs::path& folder, std::chrono::seconds age) {
    const auto before = fs::file_time_type::clock::now() - age;
    int removed = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        struct stat status{};
        const fs::path& path = entry->path();
        // lstat judges a link as itself, so links are passed over. 0600 is the mode that mkostemp
        // gives.
        if (!IsTemporaryName(path.filename().string()) || lstat(path.c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 0777) != 0600)
            continue;
        std::error_code timeError;
        const auto written = fs::last_write_time(path, timeError);
        if (!timeError && written < before && unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

std::uintmax_t Size(const fs::path& file) {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(file, missing);
    return missing ? 0 : size;
}

std::optional<fs::path> Inside(const fs::path& folder, std::string_view relative) {
    const fs::path path(relative);
    // Steps are compared whole: "a/../b" is refused, "a..b" is a plain name.
    const bool escapes = path.is_absolute() || std::find(path.begin(), path.end(), "..") != path.end();
    // A system call would end the path at a zero byte and so open another name than the one tested
    // here.
    if (path.empty() || escapes || relative.find('\0') != relative.npos)
        return std::nullopt;
    return folder / path;
}

} // namespace soma::files
