// The quiz records in the preferences: what a new start finds, the rules of saving runs and results, and what happens
// to records that cannot be read.
#include "tests/study/quiz/records_fixture.h"

#include <gmock/gmock.h>

namespace soma {
namespace {

using namespace testing;

// These are the two fields that the order and the limit of the results depend on; the others keep
// their defaults.
QuizResult ResultAt(std::string id, std::int64_t finishedTicks) {
    return {.id = std::move(id), .finishedTicks = finishedTicks};
}

// Runs and results both have an id, so one template serves the lists of either, and the order of
// the list is kept.
std::vector<std::string> IdsOf(const auto& records) {
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record.id);
    return ids;
}

using QuizRecords = RecordsFixture;

TEST_F(QuizRecords, ANewInstallHasNothing) {
    // Opening the store on empty preferences writes nothing by itself; the key is still absent.
    EXPECT_FALSE(preferences->HasKey(QuizRecordsStore::kRecordsKey));
    EXPECT_EQ(store->GetLatestProgress(), std::nullopt);
    EXPECT_THAT(store->GetRecentResults(7), IsEmpty());
    EXPECT_THAT(store->GetProgressList(), IsEmpty());
    EXPECT_EQ(store->TryGetProgress(""), std::nullopt);
}

TEST_F(QuizRecords, EveryFieldSurvivesANewStartInOneCompactDocument) {
    QuizProgress run{.id = "run-1",
                     .config = {.title = "Arm",
                                .scope = {.scopeKind = std::string(kReviewScopeKind),
                                          .contentId = "bone_arm(r)",
                                          .targetsKey = "obj:Humerus (r), obj:Radius (r)",
                                          .title = "Arm",
                                          .needsModel = false},
                                .answerMode = std::string(kTypedAnswerMode),
                                .kind = "en",
                                .targetIds = {"obj:Humerus (r)"},
                                .extraIds = {"grp:Humerus (r)|Caput humeri"},
                                .questionOrder = {"grp:Humerus (r)|Caput humeri", "grp:Humerus (r)|Trochlea"},
                                .resumable = false},
                     .answered = 1,
                     .correct = 1,
                     .points = 20,
                     .seconds = 14,
                     .createdTicks = 638'000'000'000'000'000,
                     .answers = {{.targetId = "grp:Humerus (r)|Caput humeri",
                                  .chosen = "Head of humerus",
                                  .correct = "Head of humerus",
                                  .isCorrect = true,
                                  .questionIndex = 0,
                                  .seconds = 9,
                                  .answeredTicks = 638'000'000'090'000'000}}};
    // SaveProgress also writes the status and the update time into `run`, which were not set
    // above. That is why the reread run can be compared with `run` as a whole further down.
    store->SaveProgress(run);
    QuizResult result{.id = "result-1",
                      .progressId = "run-0",
                      .scope = run.config.scope,
                      .correct = 3,
                      .total = 4,
                      .points = 50,
                      .seconds = 61,
                      .startedTicks = 5,
                      .finishedTicks = 6,
                      .answers = run.answers,
                      .missedIds = {"obj:Radius (r)"}};
    store->SaveResult(result);

    const std::string stored = preferences->GetString(QuizRecordsStore::kRecordsKey);
    // The text pins the layout: the version leads the document, and the status follows the id of
    // the run.
    EXPECT_THAT(stored, StartsWith(R"({"version":1,"runs":[{"id":"run-1","status":"in_progress","config":{"title":)"));
    EXPECT_THAT(stored, Not(HasSubstr("\n")));

    Reopen();
    const std::optional<QuizProgress> reread = store->TryGetProgress("run-1");
    ASSERT_TRUE(reread);
    // Comparing the JSON of both covers the written fields in one step, nested answers and scope
    // included.
    EXPECT_EQ(ToJson(*reread), ToJson(run));
    ASSERT_THAT(store->GetRecentResults(1), SizeIs(1));
    EXPECT_EQ(ToJson(store->GetRecentResults(1).front()), ToJson(result));
    EXPECT_FLOAT_EQ(store->GetRecentResults(1).front().Percent(), 75);
    // The percentage of a run is taken of its question order, not of the questions answered so
    // far, which would give 100.
    EXPECT_FLOAT_EQ(reread->Percent(), 50) << "1 right of the 2 questions in the order";
}

TEST_F(QuizRecords, SavingARunAgainKeepsItsPlaceAndStampsTheCallersRun) {
    // The run starts with a foreign status to show that saving overwrites it with the one for runs
    // in progress.
    QuizProgress first{.id = "a", .status = "finished"};
    QuizProgress second{.id = "b"};
    store->SaveProgress(first);
    clock.Advance(1s);
    store->SaveProgress(second);
    EXPECT_EQ(first.status, kInProgressStatus) << "the caller's run is stamped";
    // The clock moved on by 1 s after this save, so the expected stamp lies that far back.
    EXPECT_EQ(first.updatedTicks, ToTicks(clock.UtcNow() - 1s));

    clock.Advance(1s);
    first.correct = 5;
    store->SaveProgress(first);
    EXPECT_EQ(first.updatedTicks, ToTicks(clock.UtcNow()));
    EXPECT_EQ(store->TryGetProgress("a")->correct, 5);
    // The first run was saved at 0 s and again at 2 s, the second at 1 s, so the first leads the
    // list even though it also was the first one saved.
    EXPECT_THAT(IdsOf(store->GetProgressList()), ElementsAre("a", "b")) << "saved last first";

    // A run with a blank id is ignored as a whole: it is not stamped, so its time stays 0, and the
    // list does not grow.
    QuizProgress blank{.id = "  "};
    store->SaveProgress(blank);
    EXPECT_EQ(blank.updatedTicks, 0);
    EXPECT_THAT(store->GetProgressList(), SizeIs(2));
}

TEST_F(QuizRecords, ARunOfAnotherStatusIsFoundOnlyByItsId) {
    // The "old" run has the later time, 9 against 1, so it would be the latest if its status were
    // not looked at. The "new" run has no status at all and is read as one in progress.
    preferences->SetString(QuizRecordsStore::kRecordsKey,
                           R"({"runs":[{"id":"old","status":"done","updatedTicks":9},{"id":"new","updatedTicks":1}]})");
    Reopen();
    EXPECT_TRUE(store->TryGetProgress("old"));
    EXPECT_EQ(store->GetLatestProgress()->id, "new");
    EXPECT_THAT(IdsOf(store->GetProgressList()), ElementsAre("new"));
}

TEST_F(QuizRecords, ResultsAreKeptNewestFirstAndAtMost365) {
    // The full document is put straight into the preferences, newest first, from r365 at 3650 down
    // to r1 at 10. The store then reads it when it is reopened, which avoids 365 saves.
    QuizRecordsDocument full;
    for (int day = 365; day >= 1; --day)
        full.results.push_back(ResultAt(fmt::format("r{}", day), day * 10));
    preferences->SetString(QuizRecordsStore::kRecordsKey, ToJson(full));
    Reopen();
    // A time of 5 lies before the 10 of r1, so the new result sorts into place 366 and is the one
    // cut off.
    store->SaveResult(ResultAt("older than all", 5));
    EXPECT_FALSE(store->TryGetResult("older than all")) << "the oldest of 366 is dropped: itself";
    // A time of 10000 is later than the 3650 of r365, so this result leads, and r1 is now the one
    // past the limit.
    store->SaveResult(ResultAt("newest", 10'000));
    EXPECT_FALSE(store->TryGetResult("r1"));
    EXPECT_THAT(store->GetResults(), SizeIs(365));
    EXPECT_THAT(IdsOf(store->GetRecentResults(3)), ElementsAre("newest", "r365", "r364"));

    // An id that is already stored replaces its result. The time of r364 rises from 3640 to 20000,
    // which takes it past "newest".
    store->SaveResult(ResultAt("r364", 20'000));
    EXPECT_THAT(IdsOf(store->GetRecentResults(2)), ElementsAre("r364", "newest")) << "replaced and sorted again";
    // A count of zero or less gives an empty list rather than the whole one.
    EXPECT_THAT(store->GetRecentResults(0), IsEmpty());
    EXPECT_THAT(store->GetRecentResults(-1), IsEmpty());
}

TEST_F(QuizRecords, ScopesMatchByTheirKeysWhateverTheirTitles) {
    const QuizScope arm{.contentId = "bone_arm(r)", .targetsKey = "obj:Humerus (r)", .title = "Arm"};
    QuizScope renamed = arm;
    // The title and the need for a model take no part in the match. The content id does, with its
    // letter case, and so does the kind of scope.
    renamed.title = "Upper limb";
    renamed.needsModel = false;
    QuizScope otherCase = arm;
    otherCase.contentId = "Bone_arm(r)";
    QuizScope review = arm;
    review.scopeKind = kReviewScopeKind;
    EXPECT_TRUE(ScopeMatches(arm, renamed));
    EXPECT_FALSE(ScopeMatches(arm, otherCase));
    EXPECT_FALSE(ScopeMatches(arm, review));

    store->SaveResult({.id = "1", .scope = renamed, .finishedTicks = 1});
    store->SaveResult({.id = "2", .scope = otherCase, .finishedTicks = 2});
    store->SaveResult({.id = "3", .scope = arm, .finishedTicks = 3});
    // The second result has another content id, so it is left out although its time lies between
    // the other two. Without a scope the limit of 2 takes the latest two, and the first result
    // drops out.
    EXPECT_THAT(IdsOf(store->GetResultsForScope(arm, 10)), ElementsAre("3", "1"));
    EXPECT_THAT(IdsOf(store->GetResultsForScope(std::nullopt, 2)), ElementsAre("3", "2"));
}

TEST_F(QuizRecords, WhatAQueryReturnsIsTheCallersOwn) {
    QuizProgress saved{.id = "a", .answers = {{.chosen = "x"}}};
    store->SaveProgress(saved);
    // The change is made after saving and must not reach the store, which keeps its own copy. The
    // lines below test the other direction, with changes to what the store returned.
    saved.answers.front().chosen = "changed after saving";
    store->SaveResult({.id = "r", .missedIds = {"obj:A"}});
    std::optional<QuizProgress> run = store->TryGetProgress("a");
    run->answers.front().chosen = "changed";
    store->GetRecentResults(1).front().missedIds.clear();
    EXPECT_EQ(store->TryGetProgress("a")->answers.front().chosen, "x");
    EXPECT_THAT(store->TryGetResult("r")->missedIds, ElementsAre("obj:A"));
}

TEST_F(QuizRecords, UnreadableRecordsAreKeptAsideBeforeTheNextSaveReplacesThem) {
    // The first text is valid JSON with a word where a number belongs, the second is not JSON.
    // Both make the whole document unreadable, unlike a number out of range, which costs one
    // record.
    const std::string damaged = R"({"version":1,"runs":[{"id":"a","answered":"many"}]})";
    for (const std::string& text : {damaged, std::string("{not json")}) {
        SCOPED_TRACE(text);
        preferences->SetString(QuizRecordsStore::kRecordsKey, text);
        // The backup is removed for each text; otherwise the one kept in the first round would
        // still be there in the second.
        preferences->DeleteKey(QuizRecordsStore::kBackupKey);
        log.lines.clear();
        Reopen();
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_THAT(store->GetProgressList(), IsEmpty());

        // This save replaces the unreadable text under the records key, so from here on the old
        // text can be found only in the backup.
        store->SaveResult(ResultAt("after", 1));
        // The log is emptied so that the count below covers the second start alone.
        log.lines.clear();
        Reopen();
        EXPECT_EQ(preferences->GetString(QuizRecordsStore::kBackupKey), text) << "kept on disk";
        EXPECT_TRUE(store->TryGetResult("after"));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "the new document reads";
    }
}

TEST_F(QuizRecords, ARecordWithANumberOutOfRangeIsLostAlone) {
    // Three records hold numbers that do not fit: 1e10 is too large for a 32-bit integer,
    // -2147483649 is one below the smallest, and 1.5 is not whole. Their neighbours b and t are
    // read as usual.
    const std::string text = R"({"version":1,"runs":[{"id":"a","correct":1e10},{"id":"b","correct":2}],)"
                             R"("results":[{"id":"r","seconds":-2147483649},{"id":"s","total":1.5},{"id":"t"}]})";
    preferences->SetString(QuizRecordsStore::kRecordsKey, text);
    Reopen();
    EXPECT_THAT(IdsOf(store->GetProgressList()), ElementsAre("b"));
    EXPECT_EQ(store->TryGetProgress("b")->correct, 2);
    EXPECT_THAT(IdsOf(store->GetResults()), ElementsAre("t"));
    // The three lost records share one warning. The backup is there without a save having
    // followed, and it holds the full text, including the records that could be read.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(preferences->GetString(QuizRecordsStore::kBackupKey), text);
}

TEST_F(QuizRecords, ClearAllEmptiesBothLists) {
    QuizProgress run{.id = "a"};
    store->SaveProgress(run);
    store->SaveResult(ResultAt("r", 1));
    store->ClearAll();
    // Reading the store anew shows that the clearing reached the preferences and not just the
    // lists in memory.
    Reopen();
    EXPECT_THAT(store->GetProgressList(), IsEmpty());
    EXPECT_THAT(store->GetResults(), IsEmpty());
}

} // namespace
} // namespace soma
