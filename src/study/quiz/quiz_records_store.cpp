/*
 * Holds the quiz runs and results in memory and mirrors them to the preferences as one JSON text.
 * The constructor reads that text once; from then on queries are answered from the document in
 * memory, and each change edits it and ends in Save. Text that cannot be read in full is set aside
 * under the backup key before a later save can replace it. Runs stay in the order of their first
 * save and are sorted when listed, while results are sorted and trimmed on saving.
 */
#include "study/quiz/quiz_records_store.h"

#include "engine/core/main_loop.h"
#include "engine/io/preferences.h"
#include "engine/text/text.h"
#include "services/log/log_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace soma {
namespace {

// Returns an iterator into the list, so the caller can overwrite the record where it stands; it is
// the end when the id is unknown.
template <class Record>
auto FindById(std::vector<Record>& records, std::string_view id) {
    return std::ranges::find_if(records, [&](const Record& record) { return record.id == id; });
}

template <class Record>
std::optional<Record> CopyById(const std::vector<Record>& records, std::string_view id) {
    if (text::IsBlank(id))
        return std::nullopt;
    const auto found = std::ranges::find_if(records, [&](const Record& record) { return record.id == id; });
    return found == records.end() ? std::nullopt : std::optional<Record>(*found);
}

std::vector<QuizResult> Newest(std::vector<QuizResult> results, int count) {
    // The count is raised to 0 before the cast: -1 would otherwise become a huge size, and the
    // whole list would be returned.
    results.resize(std::min<std::size_t>(results.size(), static_cast<std::size_t>(std::max(0, count))));
    return results;
}

} // namespace

QuizRecordsStore::QuizRecordsStore(Preferences& preferences, const MainLoop& loop, ILogService& log)
    : preferences(preferences), clock(loop.GetClock()) {
    Load(log);
}

// Fails on two levels: a faulty list element is noted and skipped, while text that does not parse
// or is no object leaves the document empty. Neither lets an exception out of the constructor for
// unreadable text.
void QuizRecordsStore::Load(ILogService& log) {
    const std::string stored = preferences.GetString(kRecordsKey);
    if (text::IsBlank(stored))
        return;
    try {
        // A run or a result that does not fit, such as one with a number out of range, is lost alone.
        const Json root = ParseJsonTree(stored);
        if (!root.is_object())
            throw JsonError("The records are no object");
        std::vector<std::string> faults;
        // Makes one error handler per list, so that each fault in the log names the list it came
        // from. The handlers refer to faults, which must outlive both reads.
        const auto skipped = [&](std::string_view list) {
            return [&faults, list](const std::string& error) { faults.push_back(fmt::format("{}: {}", list, error)); };
        };
        document = QuizRecordsDocument();
        ReadJson(root.value("version", Json()), document.version);
        document.runs = ReadJsonEach<QuizProgress>(root.value("runs", Json()), skipped("runs"));
        document.results = ReadJsonEach<QuizResult>(root.value("results", Json()), skipped("results"));
        if (!faults.empty()) {
            // The whole original text is kept, not just the faulty records, because the next Save
            // writes only what was read. The main key stays unchanged until then.
            preferences.SetString(kBackupKey, stored);
            preferences.Save();
            log.Warning("{} quiz records cannot be read, so they were left out and all kept under {}: {}",
                        faults.size(), kBackupKey, text::Join(faults, "; "));
        }
    } catch (const std::exception& error) {
        // Kept aside as it was, so that the next save cannot lose the user's history for good.
        preferences.SetString(kBackupKey, stored);
        preferences.Save();
        log.Warning("The quiz records cannot be read and were kept under {}: {}", kBackupKey, error.what());
        // The error may have come after part of the document was filled, so it is reset as a
        // whole.
        document = QuizRecordsDocument();
    }
}

void QuizRecordsStore::Save() {
    preferences.SetString(kRecordsKey, ToJson(document));
    preferences.Save();
}

void QuizRecordsStore::SaveProgress(QuizProgress& run) {
    if (text::IsBlank(run.id))
        return;
    // Stamped on the caller's object before the copy is made, so both agree. GetProgressList sorts
    // by this time, which puts the run just saved at the front unless the clock went back.
    run.updatedTicks = ToTicks(clock.UtcNow());
    run.status = kInProgressStatus;
    if (const auto found = FindById(document.runs, run.id); found != document.runs.end())
        *found = run;
    else
        document.runs.push_back(run);
    Save();
}

std::optional<QuizProgress> QuizRecordsStore::TryGetProgress(std::string_view id) const {
    return CopyById(document.runs, id);
}

std::optional<QuizProgress> QuizRecordsStore::GetLatestProgress() const {
    std::vector<QuizProgress> runs = GetProgressList();
    return runs.empty() ? std::nullopt : std::optional<QuizProgress>(std::move(runs.front()));
}

std::vector<QuizProgress> QuizRecordsStore::GetProgressList() const {
    std::vector<QuizProgress> runs;
    std::ranges::copy_if(document.runs, std::back_inserter(runs), &QuizProgress::InProgress);
    // The sort is stable, so runs with equal times keep their order in the document.
    std::ranges::stable_sort(runs, std::greater(), &QuizProgress::updatedTicks);
    return runs;
}

void QuizRecordsStore::RemoveProgress(std::string_view id) {
    if (text::IsBlank(id))
        return;
    std::erase_if(document.runs, [&](const QuizProgress& run) { return run.id == id; });
    Save();
}

void QuizRecordsStore::SaveResult(const QuizResult& result) {
    if (text::IsBlank(result.id))
        return;
    std::vector<QuizResult>& results = document.results;
    if (const auto found = FindById(results, result.id); found != results.end())
        *found = result;
    else
        results.push_back(result);
    // Sorted before the cut, so the oldest result is the one to go: a 366th result pushes out the
    // one that finished first, which is the new one itself if it is older than the rest.
    std::ranges::stable_sort(results, std::greater(), &QuizResult::finishedTicks);
    if (results.size() > QuizRecordsDocument::kMaxResults)
        results.resize(QuizRecordsDocument::kMaxResults);
    Save();
}

std::optional<QuizResult> QuizRecordsStore::TryGetResult(std::string_view id) const {
    return CopyById(document.results, id);
}

std::vector<QuizResult> QuizRecordsStore::GetResults() const {
    std::vector<QuizResult> results = document.results;
    // Sorted again because Load takes the stored order as it finds it.
    std::ranges::stable_sort(results, std::greater(), &QuizResult::finishedTicks);
    return results;
}

std::vector<QuizResult> QuizRecordsStore::GetRecentResults(int count) const {
    return Newest(GetResults(), count);
}

std::vector<QuizResult> QuizRecordsStore::GetResultsForScope(const std::optional<QuizScope>& scope, int count) const {
    std::vector<QuizResult> results = GetResults();
    // Filtered before the cut, so the count applies to matching results: asking for 5 when 8 of 40
    // match gives the newest 5 of those 8.
    if (scope)
        std::erase_if(results, [&](const QuizResult& result) { return !ScopeMatches(result.scope, *scope); });
    return Newest(std::move(results), count);
}

// Empties the records only; a text kept under the backup key stays there.
void QuizRecordsStore::ClearAll() {
    document.runs.clear();
    document.results.clear();
    Save();
}

} // namespace soma
