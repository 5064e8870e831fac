/*
 * Carries a quiz run from its creation through its answers to a stored result. The store hands out
 * copies, so each change reads the run by id, edits the copy and saves it back; an early return
 * leaves the stored run as it was. Finishing turns the run into a separate result with its own id
 * and then removes the run.
 */
#include "study/quiz/quiz_config_manager.h"

#include "engine/core/main_loop.h"
#include "engine/core/random.h"
#include "engine/text/text.h"

#include <fmt/format.h>

#include <algorithm>

namespace soma {
namespace {

// The non-blank ids, each once, in order.
void AppendDistinct(std::vector<std::string>& into, std::span<const std::string> ids) {
    // Appends to what the list already holds and compares exactly, so a second call adds just the
    // ids that are new.
    for (const std::string& id : ids)
        if (!text::IsBlank(id) && std::ranges::find(into, id) == into.end())
            into.push_back(id);
}

// A target missed in two questions is listed once, at the place of its first miss; answers with an
// empty target id add nothing.
std::vector<std::string> MissedIdsOf(std::span<const QuizAnswer> answers) {
    std::vector<std::string> missed;
    for (const QuizAnswer& answer : answers)
        if (!answer.isCorrect)
            AppendDistinct(missed, std::span(&answer.targetId, 1));
    return missed;
}

} // namespace

std::string NewGuid(Random& random) {
    std::array<unsigned, 16> bytes{};
    for (unsigned& byte : bytes)
        byte = static_cast<unsigned>(random.Range(0, 256));
    // The high four bits of byte 6 carry the version and the top two bits of byte 8 the variant:
    // 0xB7 becomes 0x47 in byte 6, and 0xFF becomes 0xBF in byte 8.
    bytes[6] = (bytes[6] & 0x0Fu) | 0x40u;
    bytes[8] = (bytes[8] & 0x3Fu) | 0x80u;
    std::string guid;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (index == 4 || index == 6 || index == 8 || index == 10)
            guid += '-';
        guid += fmt::format("{:02x}", bytes[index]);
    }
    return guid;
}

QuizConfigManager::QuizConfigManager(IQuizProgressStore& store, const MainLoop& loop, Random& random)
    : store(store), clock(loop.GetClock()), random(random) {}

QuizProgress QuizConfigManager::CreateProgress(const QuizConfig& config) {
    const std::int64_t now = ToTicks(clock.UtcNow());
    QuizProgress run{.id = NewGuid(random), .config = config, .createdTicks = now, .updatedTicks = now};
    if (text::IsBlank(run.config.title))
        run.config.title = run.id;
    // The store stamps this very object, so saving before the return gives the caller the same
    // update time as the stored run.
    store.SaveProgress(run);
    return run;
}

bool QuizConfigManager::IsAnswered(std::string_view id, int questionIndex) const {
    const std::optional<QuizProgress> run = store.TryGetProgress(id);
    return run && std::ranges::any_of(run->answers,
                                      [&](const QuizAnswer& answer) { return answer.questionIndex == questionIndex; });
}

bool QuizConfigManager::UpdateProgress(std::string_view id, const std::optional<QuizAnswer>& answer, int answered,
                                       int correct, int points, int seconds, std::string_view answerMode,
                                       std::string_view kind) {
    std::optional<QuizProgress> run = store.TryGetProgress(id);
    if (!run)
        return false;
    // Checked before any counter is touched, so a repeated submission cannot raise the points of a
    // question twice.
    if (answer && std::ranges::any_of(run->answers, [&](const QuizAnswer& held) {
            return held.questionIndex == answer->questionIndex;
        }))
        return false;
    run->answered = std::max(0, answered);
    run->correct = std::max(0, correct);
    run->points = std::max(0, points);
    run->seconds = std::max(0, seconds);
    if (!text::IsBlank(answerMode))
        run->config.answerMode = answerMode;
    if (!text::IsBlank(kind))
        run->config.kind = kind;
    if (answer) {
        run->answers.push_back(*answer);
        // Answers may arrive out of order: adding index 1 to 0 and 2 gives 0, 1, 2.
        std::ranges::stable_sort(run->answers, std::less(), &QuizAnswer::questionIndex);
    }
    // Rebuilt from all the answers rather than extended, so the list cannot drift from them.
    run->missedIds = MissedIdsOf(run->answers);
    store.SaveProgress(*run);
    return true;
}

QuizResult QuizConfigManager::FinishProgress(std::string_view id, int correct, int total, int points, int seconds,
                                             std::span<const std::string> missedIds) {
    QuizProgress run =
        store.TryGetProgress(id).value_or(QuizProgress{.id = std::string(id), .createdTicks = ToTicks(clock.UtcNow())});
    QuizResult result{
        .id = NewGuid(random),
        .progressId = run.id,
        .scope = run.config.scope,
        .answerMode = run.config.answerMode,
        .kind = run.config.kind,
        .correct = std::max(0, correct),
        .total = std::max(0, total),
        .points = std::max(0, points),
        .seconds = std::max(0, seconds),
        .startedTicks = run.createdTicks,
        .finishedTicks = ToTicks(clock.UtcNow()),
        .answers = run.answers,
    };
    // The recorded misses go first: b, a recorded and a, c given make b, a, c.
    AppendDistinct(result.missedIds, MissedIdsOf(run.answers));
    AppendDistinct(result.missedIds, missedIds);
    store.SaveResult(result);
    // Removed after the result is saved, so a stop between the two steps leaves the run in place
    // instead of losing both.
    store.RemoveProgress(id);
    return result;
}

} // namespace soma
