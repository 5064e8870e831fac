/*
 * Holds three independent values in memory behind an interface, so that its users share one state
 * without depending on the class that stores it. No setter touches another value: whoever changes
 * the key also sets its short form and the previous key.
 */
#pragma once

#include <optional>
#include <string>

namespace soma {

// The key of the model on screen, its short form, and the key that was shown before it.
class ICurrentModelKey {
public:
    virtual ~ICurrentModelKey() = default;

    // The reference shows later changes, so copy the key if the old value is needed after SetKey.
    virtual const std::string& Key() const = 0;
    virtual void SetKey(std::string value) = 0;
    virtual const std::string& ShortKey() const = 0;
    virtual void SetShortKey(std::string value) = 0;
    // Empty until it is set, which differs from a previous key that is an empty string.
    virtual const std::optional<std::string>& PreviousKey() const = 0;
    virtual void SetPreviousKey(std::optional<std::string> value) = 0;
};

class CurrentModelKey final : public ICurrentModelKey {
public:
    const std::string& Key() const override { return key; }
    void SetKey(std::string value) override { key = std::move(value); }
    const std::string& ShortKey() const override { return shortKey; }
    void SetShortKey(std::string value) override { shortKey = std::move(value); }
    const std::optional<std::string>& PreviousKey() const override { return previousKey; }
    void SetPreviousKey(std::optional<std::string> value) override { previousKey = std::move(value); }

private:
    std::string key;
    std::string shortKey;
    std::optional<std::string> previousKey;
};

} // namespace soma
