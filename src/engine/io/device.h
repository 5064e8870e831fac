#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace soma {

// The computer that the program runs on. Tests derive from it to be another one.
class Device {
public:
    // The folder keeps an identifier for a machine that has none of its own.
    explicit Device(std::filesystem::path dataFolder) : dataFolder(std::move(dataFolder)) {}
    virtual ~Device() = default;

    // The user's language as an ISO 639 code in lower case; "en" when the system names none.
    virtual std::string Language() const;
    // The country of the user's locale as an ISO 3166 code in upper case; empty when it names none.
    virtual std::string Country() const;

    // The same at every start, and of no use in recognising the machine anywhere else.
    virtual std::string Id() const;
    virtual std::uint64_t MemoryBytes() const;

    // Hands the address to the desktop's opener, without a shell and without waiting. False if that cannot be started.
    virtual bool OpenUrl(const std::string& url);

private:
    std::filesystem::path dataFolder;
    mutable std::string id;
};

} // namespace soma
