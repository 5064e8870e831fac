#pragma once

#include "services/remote_config/remote_config_model.h"

#include <span>

namespace soma {

class Preferences;

// Remembers which announcements the user has seen, and under which version of the application. `index` is the
// announcement's place in its list, which stands in for a missing id.
class PrefsFlags {
public:
    explicit PrefsFlags(Preferences& preferences) : preferences(preferences) {}

    // A new version of an announcement has a new key, and so counts as unseen.
    static std::string BuildSeenKey(const Announcement& item, std::size_t index);

    bool IsItemSeen(const Announcement& item, std::size_t index) const;
    void MarkItemSeen(const Announcement& item, std::size_t index);
    // Whether any enabled announcement is unseen.
    bool IsFlagSet(std::span<const Announcement> items) const;

    double GetStoredNumber() const;
    void SetStoredNumber(double number);

private:
    Preferences& preferences;
};

// Carries one do-it-once signal from one screen to the next.
class OneShotFlag {
public:
    void SetOneShot() { set = true; }
    bool ConsumeOneShot() { return std::exchange(set, false); }

private:
    bool set = false;
};

} // namespace soma
