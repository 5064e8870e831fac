#include "engine/io/device.h"

#include "engine/core/console.h"
#include "engine/io/crypto.h"
#include "engine/io/files.h"
#include "engine/text/text.h"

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

std::uint64_t Device::MemoryBytes() const {
    return static_cast<std::uint64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
}

bool Device::OpenUrl(const std::string& url) {
    // The opener would take it for an option.
    if (url.empty() || url.starts_with('-'))
        return false;
    const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
    pid_t opener = 0;
    if (const int error =
            posix_spawnp(&opener, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ)) {
        LogWarning("Cannot start {}: {}", arguments[0], std::strerror(error));
        return false;
    }
    // It may run for as long as the browser does.
    std::thread([opener] { waitpid(opener, nullptr, 0); }).detach();
    return true;
}

} // namespace soma
