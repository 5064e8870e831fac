#include "study/quiz/quiz_records.h"

namespace soma {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// The ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochTicks = 621'355'968'000'000'000;

float PercentOf(int correct, int total) {
    return total > 0 ? static_cast<float>(correct) * 100.0f / static_cast<float>(total) : 0.0f;
}

} // namespace

std::int64_t ToTicks(UtcTime time) {
    return kEpochTicks + std::chrono::floor<Ticks>(time.time_since_epoch()).count();
}

UtcTime FromTicks(std::int64_t ticks) {
    return UtcTime(std::chrono::duration_cast<UtcTime::duration>(Ticks(ticks - kEpochTicks)));
}

bool ScopeMatches(const QuizScope& left, const QuizScope& right) {
    return left.scopeKind == right.scopeKind && left.contentId == right.contentId &&
           left.reservedKey1 == right.reservedKey1 && left.targetsKey == right.targetsKey &&
           left.reservedKey2 == right.reservedKey2;
}

float QuizProgress::Percent() const {
    return PercentOf(correct, TotalQuestions());
}

float QuizResult::Percent() const {
    return PercentOf(correct, total);
}

} // namespace soma
