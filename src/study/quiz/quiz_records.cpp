/*
 * Compares quiz scopes field by field and works out the percentage of correct answers for runs and
 * results.
 */
#include "study/quiz/quiz_records.h"

namespace soma {
namespace {

float PercentOf(int correct, int total) {
    // An empty quiz gives 0 instead of a division by zero.
    return total > 0 ? static_cast<float>(correct) * 100.0f / static_cast<float>(total) : 0.0f;
}

} // namespace

bool ScopeMatches(const QuizScope& left, const QuizScope& right) {
    return left.scopeKind == right.scopeKind && left.contentId == right.contentId &&
           left.reservedKey1 == right.reservedKey1 && left.targetsKey == right.targetsKey &&
           left.reservedKey2 == right.reservedKey2;
}

// Measured against all the questions, not those answered so far: 5 right after 10 of 20 gives 25.
float QuizProgress::Percent() const {
    return PercentOf(correct, TotalQuestions());
}

float QuizResult::Percent() const {
    return PercentOf(correct, total);
}

} // namespace soma
