#pragma once

#include "engine/core/task.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace soma {

// The computer that the program runs on. Tests derive from it to be another one.
class Device {
public:
    // Where the secret key may be kept besides the folder.
    enum class KeyKeeping { SecretServiceOrFile, FileOnly };

    // The folder keeps an identifier for a machine that has none of its own, and the secret key where the desktop's
    // secret service is not asked or does not run.
    explicit Device(std::filesystem::path dataFolder, KeyKeeping keeping = KeyKeeping::FileOnly)
        : dataFolder(std::move(dataFolder)), keeping(keeping) {}
    virtual ~Device() = default;

    // The user's language as an ISO 639 code in lower case; "en" when the system names none.
    virtual std::string Language() const;
    // The country of the user's locale as an ISO 3166 code in upper case; empty when it names none.
    virtual std::string Country() const;

    // The same at every start, and of no use in recognising the machine anywhere else.
    virtual std::string Id() const;
    virtual std::uint64_t MemoryBytes() const;
    // The key to what the program keeps secret for this user, crypto::kAesKeySize random bytes made once: in the
    // desktop's secret service where one runs, else in a file of the data folder that only the user may read. It is
    // never derived from what another could learn, so a copy of the data folder without it opens nothing. Nothing when
    // it can be neither read nor kept. Main thread only.
    virtual std::optional<std::string> SecretKey() const;

    // How long the desktop's opener has to say that it cannot open an address.
    static constexpr std::chrono::milliseconds kOpenerVerdictTime{2500};

    // Hands the address to the desktop's opener, without a shell, and waits on a worker for its verdict: false if it
    // cannot be started or finds no program for the address, true once it opened it or is still at it after
    // kOpenerVerdictTime.
    virtual Task<bool> OpenUrlAsync(std::string url);

    // Where files go that need not outlive the program: the system's temporary folder.
    virtual std::filesystem::path TemporaryFilesFolder() const { return std::filesystem::temp_directory_path(); }

    // Starts the program file itself with these arguments, with no shell between, and leaves it running after this
    // program ends. False when it could not be started.
    virtual bool StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

private:
    std::filesystem::path dataFolder;
    KeyKeeping keeping;
    mutable std::string id;
    mutable std::optional<std::string> secretKey;
};

} // namespace soma
