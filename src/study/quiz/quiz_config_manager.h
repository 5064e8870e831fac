// Creates, advances and finishes quiz runs on top of the records store.
#pragma once

#include "study/quiz/quiz_records_store.h"

#include <span>

namespace soma {

class MainLoop;
class Random;

// How the quiz screen keeps its run. Main thread only.
class IQuizConfigManager {
public:
    virtual ~IQuizConfigManager() = default;

    // Saves a new run of a copy of the config (a blank title becomes the run's id) and returns a copy of it.
    virtual QuizProgress CreateProgress(const QuizConfig& config) = 0;
    virtual std::optional<QuizProgress> TryGetProgress(std::string_view id) const = 0;
    // The in-progress run saved last: the home screen's continue card.
    virtual std::optional<QuizProgress> GetLatestProgress() const = 0;
    // Whether the run holds an answer for the question.
    virtual bool IsAnswered(std::string_view id, int questionIndex) const = 0;
    // Sets the counters (negative ones as 0) and, when not blank, the answer and name modes. An answer is recorded
    // once: one for a question that the run already holds is refused, and the call returns false without saving.
    // False also for a run that is not there.
    virtual bool UpdateProgress(std::string_view id, const std::optional<QuizAnswer>& answer, int answered, int correct,
                                int points, int seconds, std::string_view answerMode, std::string_view kind) = 0;
    // Stores the result of the run and removes the run. The missed ids are the given ones after those the run had
    // recorded, each once, so a resumed run keeps the misses of its earlier sittings. A run that is not there still
    // gives a result, started now and without answers.
    virtual QuizResult FinishProgress(std::string_view id, int correct, int total, int points, int seconds,
                                      std::span<const std::string> missedIds) = 0;
    virtual void RemoveProgress(std::string_view id) = 0;
};

class QuizConfigManager final : public IQuizConfigManager {
public:
    QuizConfigManager(IQuizProgressStore& store, const MainLoop& loop, Random& random);

    QuizProgress CreateProgress(const QuizConfig& config) override;
    std::optional<QuizProgress> TryGetProgress(std::string_view id) const override { return store.TryGetProgress(id); }
    std::optional<QuizProgress> GetLatestProgress() const override { return store.GetLatestProgress(); }
    bool IsAnswered(std::string_view id, int questionIndex) const override;
    bool UpdateProgress(std::string_view id, const std::optional<QuizAnswer>& answer, int answered, int correct,
                        int points, int seconds, std::string_view answerMode, std::string_view kind) override;
    QuizResult FinishProgress(std::string_view id, int correct, int total, int points, int seconds,
                              std::span<const std::string> missedIds) override;
    void RemoveProgress(std::string_view id) override { store.RemoveProgress(id); }

private:
    IQuizProgressStore& store;
    const Clock& clock;
    Random& random;
};

// A new random version 4 GUID, as 36 lower-case characters with hyphens.
std::string NewGuid(Random& random);

} // namespace soma
