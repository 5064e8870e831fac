// The cards of the card study and what the backend keeps of each: a card is the recording of one structure's name or
// sentence in one content language, and its progress belongs to the signed-in user.
#pragma once

#include "engine/io/json.h"

#include <string>
#include <vector>

namespace soma::cards {

// The study statuses, as the backend writes them too.
inline constexpr std::string_view kNew = "New";
inline constexpr std::string_view kPending = "Pending";
inline constexpr std::string_view kSetAside = "SetAside";
inline constexpr std::string_view kLearned = "Learned";
// Only filter values: New or Pending, and every card.
inline constexpr std::string_view kNotLearned = "NotLearned";
inline constexpr std::string_view kAll = "All";

} // namespace soma::cards

namespace soma {

// One card. A missing text is empty.
struct StudyCard {
    // The entry key, the variant and the language, joined: the key of the card's recording.
    std::string id;
    std::string entryKey;
    std::string language;
    // Which recording of the entry: its name or its sentence.
    std::string variant;
    // Comma-separated: the layer codes of the entry, and its regions.
    std::string groupTags;
    std::string categoryTags;
    std::string title;
    // What the recording says.
    std::string text;
    std::string status = std::string(cards::kNew);
    std::string submittedText;
    // Where the clip of the submitted text is, on the backend.
    std::string audioAddress;
    std::string optionB;
    std::string optionC;
    std::string extra;

    bool IsLearned() const { return status == cards::kLearned; }
};

// What the card service offers. Submitting is open when canSubmit says so.
struct CardServiceStatus {
    bool available = false;
    bool accountReady = false;
    bool voiceChosen = false;
    bool speechReady = false;
    bool speechExpected = false;
    bool canSubmit = false;
    // The defaults of the speaking rate (words a minute) and of the voice.
    std::string defaultRate;
    std::string defaultVoice;
    std::string version;

    SOMA_JSON(available, accountReady, voiceChosen, speechReady, speechExpected, canSubmit, defaultRate, defaultVoice,
              version)
};

// The user's progress on one card.
struct CardProgress {
    std::string cardId;
    std::string language;
    std::string variant;
    std::string entryKey;
    std::string status;
    // UTC, as 2026-12-29T22:30:37Z.
    std::string updatedAt;
    std::string submittedText;
    std::string audioAddress;
    std::string rate;
    std::string voice;
    std::string extra;

    SOMA_JSON(cardId, language, variant, entryKey, status, updatedAt, submittedText, audioAddress, rate, voice, extra)
};

struct CardProgressList {
    std::string language;
    std::vector<CardProgress> cards;
    std::int64_t total = 0;

    SOMA_JSON(language, cards, total)
};

// The answer to a card action or a submitted text.
struct CardProgressReply {
    std::optional<CardProgress> progress;

    SOMA_JSON(progress)
};

} // namespace soma
