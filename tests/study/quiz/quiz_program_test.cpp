// The quiz engine as the program binds it: one records store behind both of its faces, the shipped phrases, and a run
// that outlives the program.
#include "study/quiz/scene_object_ids.h"
#include "study/quiz/score_feedback_phrases.h"
#include "tests/study/quiz/quiz_body_fixture.h"

namespace soma {
namespace {

using namespace testing;

// This fixture starts the program without the small test body, since the test below needs the
// services but no part of a model.
struct QuizInTheProgram : Test, WholeProgram {};

TEST_F(QuizInTheProgram, RunsAndResultsAreOneStoreAndPhrasesComeFromTheStrings) {
    Frames().RunUntil([&] { return Launch().IsDone(); }, 120s);
    // References to two different interfaces cannot be compared directly, so both are cast to the
    // class that implements them. The lines below show the same by behaviour: a result that the
    // manager saves is read back through the history.
    EXPECT_EQ(dynamic_cast<QuizRecordsStore*>(&Get<IQuizProgressStore>()),
              dynamic_cast<QuizRecordsStore*>(&Get<IQuizResultHistory>()));
    const QuizResult result = Get<IQuizConfigManager>().FinishProgress("", 1, 1, 20, 3, {});
    EXPECT_THAT(Get<IQuizResultHistory>().GetRecentResults(1), ElementsAre(Field(&QuizResult::id, result.id)));

    // The language is set before the phrase is picked and before the list is built, so both read
    // the same strings.
    Get<ILocalizationService>().SetLanguage("de");
    const std::string phrase = Get<IScoreFeedbackPhrases>().PickPhrase(95);
    std::vector<std::string> shipped;
    // The pick may be any phrase of the high band, so the test collects the numbered texts from 1
    // to the band's count and asks only that the phrase is among them.
    for (int number = 1; number <= ScoreFeedbackPhrases::kHigh.count; ++number)
        shipped.push_back(Get<ILocalizationService>().GetText(fmt::format("quiz.phrase.high.{}", number)));
    EXPECT_THAT(shipped, Contains(phrase));
    // The comparison above would also hold if the lookup handed back keys in place of texts, so
    // keys are ruled out here.
    EXPECT_THAT(phrase, Not(StartsWith("quiz.phrase")));
}

using ResumedQuiz = QuizBodyFixture;

TEST_F(ResumedQuiz, ContinuesAfterARestartWhereItStoppedAndKeepsItsMisses) {
    LoadArm();
    std::string runId;
    std::vector<std::string> order;
    {
        // The request and the session live in this block so that they are gone before the restart.
        // What crosses it is the run id and the question order, both plain strings.
        const QuizRequest request{.targets = {&Part("Humerus (r)"), &Part("Scapula (r)")}, .mode = "en"};
        std::unique_ptr<IQuizSession> session = Get<IQuizSessionFactory>().CreateSession(request);
        ASSERT_TRUE(session && session->Start());
        order = session->QuestionIds();
        ASSERT_THAT(order, SizeIs(3));
        std::vector<std::string> targetIds;
        for (const Handle<SceneObject>& target : request.targets)
            targetIds.push_back(EncodeObjectId(target.Get()));
        IQuizConfigManager& runs = Get<IQuizConfigManager>();
        // The run is created inside the call that records its first answer, and its id is kept for
        // after the restart. CheckAnswer returns false for "wrong", so the answer goes in as a
        // miss of the first question, with totals of 1 answered and 0 correct.
        runs.UpdateProgress(runId =
                                runs.CreateProgress({.kind = "en", .targetIds = targetIds, .questionOrder = order}).id,
                            QuizAnswer{.targetId = EncodeObjectId(session->CurrentQuestion().target.Get()),
                                       .isCorrect = session->CheckAnswer("wrong"),
                                       .questionIndex = 0},
                            1, 0, 0, 5, "", "");
        session->End();
    }

    Restart();
    // The restarted program needs the arm loaded again before the saved ids can be looked up in
    // its scene.
    LoadArm();
    const std::optional<QuizProgress> run = Get<IQuizConfigManager>().TryGetProgress(runId);
    ASSERT_TRUE(run);
    std::vector<Handle<SceneObject>> targets;
    for (SceneObject* target : Get<ISceneObjectIds>().ResolveIds(run->config.targetIds))
        targets.emplace_back(target);
    ASSERT_THAT(targets, SizeIs(2)) << "the targets are found in the new scene";
    // The saved ids are passed with keepOrder so that the first question is again the one already
    // answered. In another order, resuming after one answer could skip a question that was never
    // asked.
    std::unique_ptr<IQuizSession> session = Get<IQuizSessionFactory>().CreateSession(
        {.targets = targets, .mode = run->config.kind, .orderedIds = run->config.questionOrder, .keepOrder = true});
    ASSERT_TRUE(session && session->Start());
    EXPECT_EQ(session->QuestionIds(), order) << "the saved order";
    // One answered question means going on at index 1 of the order, which is question number 2.
    ASSERT_TRUE(session->Resume(run->answered, run->correct));
    EXPECT_EQ(session->CurrentQuestion().number, 2);
    EXPECT_EQ(EncodeObjectId(session->CurrentQuestion().target.Get()), order[1]);

    EXPECT_TRUE(session->CheckAnswer(session->CurrentQuestion().correct));
    session->Next();
    EXPECT_TRUE(session->CheckAnswer(session->CurrentQuestion().correct));
    const QuizScore score = session->GetScore();
    session->End();
    // The list of misses is empty on purpose, so the miss in the result can come only from the
    // saved run. The score is 0 right before the restart plus 2 after it, out of 3.
    const QuizResult result = Get<IQuizConfigManager>().FinishProgress(runId, score.correct, score.total, 40, 20, {});
    EXPECT_EQ(result.correct, 2);
    EXPECT_THAT(result.missedIds, ElementsAre(order[0])) << "missed before the restart";
    EXPECT_FALSE(Get<IQuizConfigManager>().GetLatestProgress());
}

} // namespace
} // namespace soma
