// The run manager: new runs, answers recorded once each, the misses of every sitting, and results.
#include "tests/study/quiz/records_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// The default "x" for the chosen text lets a test tell which of two answers to one question was
// kept. The remaining fields of the answer stay at their defaults.
QuizAnswer Answer(int questionIndex, bool right, std::string targetId, std::string chosen = "x") {
    return {.targetId = std::move(targetId),
            .chosen = std::move(chosen),
            .isCorrect = right,
            .questionIndex = questionIndex};
}

// The indexes come out in stored order, unsorted, so a comparison with them also checks how the
// run keeps its answers.
std::vector<int> IndexesOf(const QuizProgress& run) {
    std::vector<int> indexes;
    for (const QuizAnswer& answer : run.answers)
        indexes.push_back(answer.questionIndex);
    return indexes;
}

using QuizRuns = RecordsFixture;

TEST_F(QuizRuns, ANewRunHasAFreshIdAndACopyOfItsConfig) {
    const QuizConfig config{.questionOrder = {"obj:A", "obj:B"}};
    const QuizProgress run = manager->CreateProgress(config);
    // The pattern is that of a random UUID: the third group starts with the version digit 4 and
    // the fourth with 8, 9, a or b.
    EXPECT_THAT(run.id, MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_EQ(run.config.title, run.id) << "a blank title becomes the id";
    EXPECT_TRUE(config.title.empty()) << "the caller's config is left alone";
    EXPECT_EQ(run.createdTicks, ToTicks(clock.UtcNow()));
    // The run is in the store as soon as it is created, before an answer is recorded.
    EXPECT_EQ(store->GetLatestProgress()->id, run.id);

    const QuizProgress titled = manager->CreateProgress({.title = "Arm"});
    EXPECT_EQ(titled.config.title, "Arm");
    EXPECT_NE(titled.id, run.id);
}

TEST_F(QuizRuns, AnAnswerIsRecordedOnceAndAnswersStaySortedByQuestion) {
    const std::string id = manager->CreateProgress({}).id;
    // The numbers after the answer are the run's totals so far, in the order answered, correct,
    // points and seconds. They replace the stored ones: calls with 1 and then 2 answered leave 2,
    // not 3. Question 2 goes first so that the later answer to question 0 has to be placed before
    // it.
    EXPECT_TRUE(manager->UpdateProgress(id, Answer(2, false, "obj:C"), 1, 0, 0, 5, "", ""));
    EXPECT_TRUE(manager->UpdateProgress(id, Answer(0, true, "obj:A"), 2, 1, 20, 9, kTypedAnswerMode, "en"));
    EXPECT_TRUE(manager->IsAnswered(id, 2));
    EXPECT_FALSE(manager->IsAnswered(id, 1));

    // Shown again after a switch of the answer mode, the question is answered a second time.
    EXPECT_FALSE(manager->UpdateProgress(id, Answer(2, true, "obj:C", "second"), 3, 2, 40, 12, "", ""));
    const QuizProgress run = *manager->TryGetProgress(id);
    EXPECT_THAT(IndexesOf(run), ElementsAre(0, 2));
    EXPECT_EQ(run.answers.back().chosen, "x") << "the first answer stands";
    EXPECT_EQ(run.answered, 2) << "the refused call changed no counter";
    EXPECT_EQ(run.points, 20);
    // The mode and the kind come from the second call. The empty texts in the refused third call
    // leave them as they are.
    EXPECT_EQ(run.config.answerMode, kTypedAnswerMode);
    EXPECT_EQ(run.config.kind, "en");
    // The refused answer was a right one, yet the target stays missed, because the misses follow
    // the answer that was recorded.
    EXPECT_THAT(run.missedIds, ElementsAre("obj:C"));
}

TEST_F(QuizRuns, CountersWithoutAnAnswerChangeOnlyTheCountersAndTheTime) {
    const std::string id = manager->CreateProgress({.answerMode = std::string(kTypedAnswerMode), .kind = "ru"}).id;
    clock.Advance(3s);
    // The clock has moved on by 3 s, so the update time checked below differs from the time of
    // creation. The blank mode and the empty kind mean "keep what is saved", not "clear it".
    EXPECT_TRUE(manager->UpdateProgress(id, std::nullopt, 4, -2, -10, 30, " ", ""));
    const QuizProgress run = *manager->TryGetProgress(id);
    EXPECT_EQ(run.answered, 4);
    EXPECT_EQ(run.correct, 0) << "negative counts are stored as 0";
    EXPECT_EQ(run.points, 0);
    EXPECT_EQ(run.seconds, 30);
    EXPECT_EQ(run.config.answerMode, kTypedAnswerMode);
    EXPECT_EQ(run.config.kind, "ru");
    EXPECT_EQ(run.updatedTicks, ToTicks(clock.UtcNow()));
    EXPECT_THAT(run.answers, IsEmpty());
    // An unknown id is refused, and the next line shows that the refused call did not create a run
    // under it.
    EXPECT_FALSE(manager->UpdateProgress("no such run", std::nullopt, 1, 1, 1, 1, "", ""));
    EXPECT_FALSE(manager->TryGetProgress("no such run"));
}

TEST_F(QuizRuns, MissedIdsAreTheDistinctTargetsOfWrongAnswers) {
    const std::string id = manager->CreateProgress({}).id;
    // This wrong answer has no target id, so it adds nothing to the misses: there would be no part
    // to ask about again.
    manager->UpdateProgress(id, Answer(0, false, ""), 1, 0, 0, 1, "", "");
    manager->UpdateProgress(id, Answer(1, false, "obj:B"), 2, 0, 0, 2, "", "");
    manager->UpdateProgress(id, Answer(2, true, "obj:C"), 3, 1, 20, 3, "", "");
    manager->UpdateProgress(id, Answer(3, false, "obj:B"), 4, 1, 10, 4, "", "");
    EXPECT_THAT(manager->TryGetProgress(id)->missedIds, ElementsAre("obj:B"));
}

TEST_F(QuizRuns, AResumedRunKeepsTheMissesOfItsEarlierSittings) {
    const std::string id =
        manager->CreateProgress({.scope = {.contentId = "bone_arm(r)"}, .questionOrder = {"a", "b", "c"}}).id;
    // This miss is recorded before the restart and is left out of what is passed to FinishProgress
    // below, so it can reach the result only through the saved run.
    manager->UpdateProgress(id, Answer(0, false, "obj:A"), 1, 0, 0, 4, "", "");
    clock.Advance(10s);

    // The program is killed; at the next start the screen knows only what this sitting missed.
    Reopen();
    const QuizProgress resumed = *manager->TryGetProgress(id);
    EXPECT_EQ(resumed.answered, 1);
    EXPECT_THAT(resumed.missedIds, ElementsAre("obj:A"));
    manager->UpdateProgress(id, Answer(1, false, "obj:B"), 2, 0, 0, 8, "", "");
    manager->UpdateProgress(id, Answer(2, true, "obj:C"), 3, 1, 20, 9, "", "");
    clock.Advance(5s);
    // The list overlaps the run's own misses on purpose. The result starts with obj:A and obj:B
    // from the run, skips the two repeats of obj:B and the empty id, and appends obj:D, which no
    // recorded answer missed.
    const std::string missedNow[] = {"obj:B", "", "obj:B", "obj:D"};
    const QuizResult result = manager->FinishProgress(id, 1, 3, 20, 9, missedNow);

    EXPECT_THAT(result.missedIds, ElementsAre("obj:A", "obj:B", "obj:D"));
    EXPECT_EQ(result.progressId, id);
    EXPECT_EQ(result.scope.contentId, "bone_arm(r)");
    // The start is the creation of the run in the first sitting, 15 s of the test clock before the
    // finish, and not the time of the restart.
    EXPECT_EQ(result.startedTicks, resumed.createdTicks);
    EXPECT_EQ(result.finishedTicks, ToTicks(clock.UtcNow()));
    EXPECT_THAT(result.answers, SizeIs(3));
    EXPECT_FLOAT_EQ(result.Percent(), 100.0f / 3);
    EXPECT_FALSE(manager->TryGetProgress(id)) << "the run became the result";
    EXPECT_EQ(store->TryGetResult(result.id)->missedIds, result.missedIds);
}

TEST_F(QuizRuns, FinishingLeavesTheOtherRunsToContinue) {
    const std::string older = manager->CreateProgress({}).id;
    // The second run is made at a later time, which settles which of the two is the latest.
    clock.Advance(1s);
    const std::string newer = manager->CreateProgress({}).id;
    EXPECT_EQ(manager->GetLatestProgress()->id, newer);
    manager->FinishProgress(newer, 0, 0, 0, 0, {});
    EXPECT_EQ(manager->GetLatestProgress()->id, older);
    manager->RemoveProgress(older);
    // One run left by finishing and the other by removal, so both ways take a run out of those
    // that can be continued.
    EXPECT_EQ(manager->GetLatestProgress(), std::nullopt);
}

TEST_F(QuizRuns, FinishingARunThatIsNotThereStillGivesAResult) {
    clock.Advance(2s);
    // Without a run there is no creation time to take, so the start equals the finish. The
    // negative points are stored as 0, and the answer mode falls back to choice.
    const QuizResult result = manager->FinishProgress("gone", 2, 3, -5, 7, {});
    EXPECT_EQ(result.progressId, "gone");
    EXPECT_EQ(result.startedTicks, ToTicks(clock.UtcNow()));
    EXPECT_EQ(result.points, 0);
    EXPECT_THAT(result.answers, IsEmpty());
    EXPECT_EQ(result.answerMode, kChoiceAnswerMode);
    EXPECT_EQ(store->GetRecentResults(1).front().id, result.id);
}

} // namespace
} // namespace soma
