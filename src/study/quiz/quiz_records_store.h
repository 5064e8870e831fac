// Keeps the quiz runs and results in the preferences, as one document.
#pragma once

#include "study/quiz/quiz_records.h"

#include <optional>

namespace soma {

class ILogService;
class MainLoop;
class Preferences;

// Runs and results. Every call hands out copies and keeps copies. Main thread only.
class IQuizProgressStore {
public:
    virtual ~IQuizProgressStore() = default;

    // Stamps the caller's run with now and the in-progress status, then keeps a copy: in the place of a run of the same
    // id, else at the end. A blank id does nothing.
    virtual void SaveProgress(QuizProgress& run) = 0;
    // Whatever its status; none for a blank id.
    virtual std::optional<QuizProgress> TryGetProgress(std::string_view id) const = 0;
    // The in-progress run saved last.
    virtual std::optional<QuizProgress> GetLatestProgress() const = 0;
    // The in-progress runs, saved last first.
    virtual std::vector<QuizProgress> GetProgressList() const = 0;
    virtual void RemoveProgress(std::string_view id) = 0;
    // Replaces a result of the same id or adds it; keeps the newest kMaxResults.
    virtual void SaveResult(const QuizResult& result) = 0;
    virtual std::optional<QuizResult> TryGetResult(std::string_view id) const = 0;
    // Newest first.
    virtual std::vector<QuizResult> GetResults() const = 0;
    // The newest `count`; none for 0 or less.
    virtual std::vector<QuizResult> GetRecentResults(int count) const = 0;
    // The newest `count` of the same quiz; of all quizzes without a scope.
    virtual std::vector<QuizResult> GetResultsForScope(const std::optional<QuizScope>& scope, int count) const = 0;
    virtual void ClearAll() = 0;
};

// What the results, statistics and profile screens read.
class IQuizResultHistory {
public:
    virtual ~IQuizResultHistory() = default;

    // Newest first; none for 0 or less.
    virtual std::vector<QuizResult> GetRecentResults(int count) const = 0;
};

// Loaded once when made. Records that cannot be read are copied under kBackupKey before anything is saved over them,
// and the store starts empty. Every change writes the whole document and saves the preferences.
class QuizRecordsStore final : public IQuizProgressStore, public IQuizResultHistory {
public:
    static constexpr std::string_view kRecordsKey = "quiz.records";
    static constexpr std::string_view kBackupKey = "quiz.records.unreadable";

    QuizRecordsStore(Preferences& preferences, const MainLoop& loop, ILogService& log);

    void SaveProgress(QuizProgress& run) override;
    std::optional<QuizProgress> TryGetProgress(std::string_view id) const override;
    std::optional<QuizProgress> GetLatestProgress() const override;
    std::vector<QuizProgress> GetProgressList() const override;
    void RemoveProgress(std::string_view id) override;
    void SaveResult(const QuizResult& result) override;
    std::optional<QuizResult> TryGetResult(std::string_view id) const override;
    std::vector<QuizResult> GetResults() const override;
    std::vector<QuizResult> GetRecentResults(int count) const override;
    std::vector<QuizResult> GetResultsForScope(const std::optional<QuizScope>& scope, int count) const override;
    void ClearAll() override;

private:
    void Load(ILogService& log);
    void Save();

    Preferences& preferences;
    const Clock& clock;
    QuizRecordsDocument document;
};

} // namespace soma
