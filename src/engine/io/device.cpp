#include "engine/io/device.h"

#include "engine/core/console.h"
#include "engine/core/waits.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/io/secret_service.h"
#include "engine/text/text.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace soma {

namespace {

// Language and country from a setting such as "de_AT.UTF-8".
std::vector<std::string> LocaleNames() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return text::Split(std::string_view(value, std::strcspn(value, ".@")), '_');
    return {"C"};
}

// The first of the machine's identifier and our own that exists; ours is made when there is neither.
std::string ReadSeed(const std::filesystem::path& ownFile) {
    for (const std::filesystem::path& file : {ownFile, std::filesystem::path("/etc/machine-id")})
        if (std::string seed = files::Read(file).value_or(""); !text::IsBlank(seed))
            return seed;
    std::string seed = crypto::NewUuid();
    files::Replace(ownFile, seed);
    return seed;
}

constexpr std::string_view kKeyFile = "data-key";

// The key of the file, made at random by the first to ask. Written whole before it appears under its name, which
// only one writer can take.
std::string KeyOfFile(const std::filesystem::path& file) {
    if (std::optional<std::string> key = files::Read(file); key && key->size() == crypto::kAesKeySize)
        return *key;
    const std::string made = crypto::RandomBytes(crypto::kAesKeySize);
    const std::filesystem::path draft = fmt::format("{}.{}", file.string(), crypto::ToHex(crypto::RandomBytes(3)));
    files::Replace(draft, made);
    const bool taken = link(draft.c_str(), file.c_str()) == 0;
    const int failure = errno;
    unlink(draft.c_str());
    if (taken)
        return made;
    if (failure != EEXIST)
        throw std::system_error(failure, std::generic_category(), "Cannot keep " + file.string());
    if (std::optional<std::string> key = files::Read(file); key && key->size() == crypto::kAesKeySize)
        return *key;
    // A damaged key opens nothing any more; a new one at least keeps what comes.
    LogWarning("The data key in {} is damaged, so a new one is made", file.string());
    files::Replace(file, made);
    return made;
}

} // namespace

std::string Device::Language() const {
    const std::string language = text::ToLower(LocaleNames().front());
    return language.size() < 2 || language == "posix" ? "en" : language;
}

std::string Device::Country() const {
    const std::vector<std::string> names = LocaleNames();
    return names.size() > 1 ? text::ToUpper(names[1]) : "";
}

std::string Device::Id() const {
    if (id.empty()) {
        std::string seed;
        try {
            seed = ReadSeed(dataFolder / "device-id");
        } catch (const std::system_error& error) {
            LogWarning("This device has no lasting identifier: {}", error.what());
            seed = crypto::NewUuid();
        }
        id = crypto::ToHex(crypto::HmacSha256(text::Trim(seed), "soma").substr(0, 16));
    }
    return id;
}

std::optional<std::string> Device::SecretKey() const {
    if (secretKey)
        return secretKey;
    const std::filesystem::path file = dataFolder / kKeyFile;
    try {
        if (keeping == KeyKeeping::SecretServiceOrFile && secret_service::MayRun()) {
            const std::string folder = std::filesystem::absolute(dataFolder).string();
            if (const auto kept = secret_service::Lookup(folder))
                if (const auto key = crypto::FromBase64(*kept); key && key->size() == crypto::kAesKeySize)
                    return secretKey = *key;
            // A key that an earlier start kept in the file moves to the service.
            std::optional<std::string> key = files::Read(file);
            if (!key || key->size() != crypto::kAesKeySize)
                key = crypto::RandomBytes(crypto::kAesKeySize);
            if (secret_service::Store(folder, crypto::ToBase64(*key))) {
                std::error_code ignored;
                std::filesystem::remove(file, ignored);
                return secretKey = *key;
            }
        }
        return secretKey = KeyOfFile(file);
    } catch (const std::system_error& error) {
        LogWarning("There is no lasting data key: {}", error.what());
        return std::nullopt;
    }
}

std::uint64_t Device::MemoryBytes() const {
    return static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
}

namespace {

// A free coroutine: the opener outlives no device, and the device need not outlive the opener.
Task<bool> OpenWithOpenerAsync(std::string url) {
    // The opener would take it for an option.
    if (url.empty() || url.starts_with('-'))
        co_return false;
    const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
    pid_t opener = 0;
    if (const int error =
            posix_spawnp(&opener, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ)) {
        LogWarning("Cannot start {}: {}", arguments[0], std::strerror(error));
        co_return false;
    }
    // An opener that knows no program for the address gives up at once; one that found it may run for as long as the
    // browser does, and is left to it after a while.
    const bool opened = co_await RunOnWorker([opener] {
        const auto giveUp = std::chrono::steady_clock::now() + Device::kOpenerVerdictTime;
        int status = 0;
        while (std::chrono::steady_clock::now() < giveUp) {
            if (waitpid(opener, &status, WNOHANG) == opener)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::thread([opener] { waitpid(opener, nullptr, 0); }).detach();
        return true;
    });
    if (!opened)
        LogWarning("{} could not open '{}'", arguments[0], url);
    co_return opened;
}

} // namespace

bool Device::StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    const std::string path = program.string();
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the path is taken as it stands, never looked up.
    if (const int error = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ)) {
        LogWarning("Cannot start {}: {}", path, std::strerror(error));
        return false;
    }
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

Task<bool> Device::OpenUrlAsync(std::string url) {
    return OpenWithOpenerAsync(std::move(url));
}

} // namespace soma
