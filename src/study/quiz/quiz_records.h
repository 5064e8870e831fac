// The records of quiz runs and their results, as they are kept on the device.
#pragma once

#include "engine/core/clock.h"
#include "engine/io/json.h"
#include "engine/text/dates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soma {

// Times in records are ticks (ToTicks): 100 ns steps since the start of the year 1, in UTC.

// The texts that mark a record's kind. Stored in the records, so they never change.
inline constexpr std::string_view kInProgressStatus = "in_progress";
inline constexpr std::string_view kStandardScopeKind = "standard";
inline constexpr std::string_view kReviewScopeKind = "review";
inline constexpr std::string_view kChoiceAnswerMode = "choice";
inline constexpr std::string_view kTypedAnswerMode = "typed";
// The name mode of a run that does not name one.
inline constexpr std::string_view kDefaultNameMode = "default";

// What a quiz was about. Two scopes are the same quiz when ScopeMatches says so.
struct QuizScope {
    std::string scopeKind{kStandardScopeKind};
    // The model content the quiz ran on.
    std::string contentId;
    std::string reservedKey1;
    // The first 12 target ids joined by commas; the content id when there were no targets.
    std::string targetsKey;
    std::string title;
    std::string reservedKey2;
    // Whether resuming loads `contentId` first.
    bool needsModel = true;

    SOMA_JSON(scopeKind, contentId, reservedKey1, targetsKey, title, reservedKey2, needsModel)
};

// Kind, content and keys equal, exactly; the title and needsModel take no part.
bool ScopeMatches(const QuizScope& left, const QuizScope& right);

struct QuizConfig {
    // The run manager makes a blank title the run's id.
    std::string title;
    QuizScope scope;
    std::string answerMode{kChoiceAnswerMode};
    std::string kind{kDefaultNameMode};
    std::vector<std::string> targetIds;
    std::vector<std::string> extraIds;
    std::vector<std::string> questionOrder;
    bool resumable = true;

    SOMA_JSON(title, scope, answerMode, kind, targetIds, extraIds, questionOrder, resumable)
};

struct QuizAnswer {
    // Empty when the target was gone.
    std::string targetId;
    std::string chosen;
    std::string correct;
    bool isCorrect = false;
    // From 0.
    int questionIndex = 0;
    int seconds = 0;
    std::int64_t answeredTicks = 0;

    SOMA_JSON(targetId, chosen, correct, isCorrect, questionIndex, seconds, answeredTicks)
};

// A saved run that can be resumed.
struct QuizProgress {
    std::string id;
    std::string status{kInProgressStatus};
    QuizConfig config;
    int answered = 0;
    int correct = 0;
    int points = 0;
    int seconds = 0;
    std::int64_t createdTicks = 0;
    std::int64_t updatedTicks = 0;
    // Ascending by question index, one per index.
    std::vector<QuizAnswer> answers;
    // The distinct target ids of the wrong answers.
    std::vector<std::string> missedIds;

    bool InProgress() const { return status == kInProgressStatus; }
    int TotalQuestions() const { return static_cast<int>(config.questionOrder.size()); }
    float Percent() const;

    SOMA_JSON(id, status, config, answered, correct, points, seconds, createdTicks, updatedTicks, answers, missedIds)
};

// A finished run.
struct QuizResult {
    std::string id;
    std::string progressId;
    QuizScope scope;
    std::string answerMode{kChoiceAnswerMode};
    std::string kind{kDefaultNameMode};
    int correct = 0;
    int total = 0;
    int points = 0;
    int seconds = 0;
    std::int64_t startedTicks = 0;
    std::int64_t finishedTicks = 0;
    std::vector<QuizAnswer> answers;
    std::vector<std::string> missedIds;

    float Percent() const;

    SOMA_JSON(id, progressId, scope, answerMode, kind, correct, total, points, seconds, startedTicks, finishedTicks,
              answers, missedIds)
};

// The one document under which all runs and results are kept.
struct QuizRecordsDocument {
    int version = 1;
    // In the order they were first saved.
    std::vector<QuizProgress> runs;
    // Newest first, at most kMaxResults.
    std::vector<QuizResult> results;

    static constexpr std::size_t kMaxResults = 365;

    SOMA_JSON(version, runs, results)
};

} // namespace soma
