/*
 * Runs the core, data and catalogue services together, bound as the fixture binds them, over a
 * temporary data folder. A test sets the scene through preferences, resource files or the fake
 * device, calls a service through Get, and checks its answer or what it left on disk. Restart
 * stands for a new run of the program: it drops the container and builds it again from the files,
 * so services are fetched anew after it, and a resource or device language that is read at the
 * start has to be set before it. Time comes from the test's clock, which moves when a test
 * advances it.
 */
#include "content/catalogues/pose_table.h"
#include "content/catalogues/structure_catalog.h"
#include "content/library/lesson_cue_table.h"
#include "engine/io/crypto.h"
#include "news/loading/loading_hints.h"
#include "services/analytics/analytics_sink.h"
#include "services/analytics/event_reporter.h"
#include "services/app_config.h"
#include "services/localization/content_language.h"
#include "services/localization/localization_service.h"
#include "services/log/file_logger.h"
#include "services/remote_config/remote_config_service.h"
#include "services/settings/persisted_string_set.h"
#include "services/settings/prefs_flags.h"
#include "services/settings/secure_prefs.h"
#include "services/settings/start_content_key.h"
#include "services/url_opener.h"
#include "tests/app/services_fixture.h"

namespace soma {
namespace {

using namespace testing;

struct Services : ServicesFixture {
    // The members of every event of that name so far.
    std::vector<std::string> Events(std::string_view name) {
        // What the sink still holds has to reach the file before the file is read.
        Get<AnalyticsSink>().Flush();
        // The event's name sits right before its data in a line, so this one text both selects the
        // line and marks where the data begins.
        const std::string mark = fmt::format(R"("event":"{}","data":)", name);
        std::vector<std::string> found;
        // The data must be the last member of the line, as the final character, the outer closing
        // brace, is cut off. In {"event":"a","data":{}} the mark starts at 1 and is 19 long, so 23
        // - 1 - 19 - 1 = 2 characters are left: {}. The empty piece after the last line end has no
        // mark and is skipped.
        for (const std::string& line : text::Split(ReadData("analytics.jsonl"), '\n'))
            if (const std::size_t at = line.find(mark); at != line.npos)
                found.push_back(line.substr(at + mark.size(), line.size() - at - mark.size() - 1));
        return found;
    }
};

TEST_F(Services, TheLogFileHoldsErrorsWithinItsSizeAndAge) {
    ILogService& log = Get<ILogService>();
    // The pattern below has to match the whole file, so this warning must leave nothing in it.
    log.Warning("passing");
    log.Error("first {}", 1);
    // The last dot of the pattern stands for the line end that closes the entry.
    EXPECT_THAT(ReadData(kLogFileName),
                MatchesRegex(R"([-0-9: ]+ \[ERROR\] first 1 \(services_test.TestBody:[0-9]+\) #soma.)"));

    // One line of 1 MiB takes the log past its size. The next write drops the old part at a line's
    // end, so "kept" stays whole behind a first line that tells of the cut.
    files::Append(data.path / kLogFileName, std::string(1 << 20, 'x') + "\nkept\n");
    log.Critical("second");
    EXPECT_THAT(text::Split(ReadData(kLogFileName), '\n'),
                ElementsAre(HasSubstr("cut"), "kept", HasSubstr("second"), ""));

    // Entries exactly seven days old are already dropped when the next one is written.
    clock.Advance(std::chrono::days(7));
    log.Error("third");
    EXPECT_THAT(text::Split(ReadData(kLogFileName), '\n'), ElementsAre(HasSubstr("third"), ""));
}

TEST_F(Services, SettingsNotifyOnRealChangesAndKeepSecretsToThisDevice) {
    int changes = 0;
    const Connection watch = Get<IUserSettings>().OnChanged(&UserSettingsData::cameraSpeed, [&] { ++changes; });
    // None of these three may count as a change of the camera speed: the first differs too little
    // from the value in place, the other two set other fields. The step to 1.5 is the first to
    // notify.
    Get<IUserSettings>().Set(&UserSettingsData::cameraSpeed, 1.00005f);
    Get<IUserSettings>().Set(&UserSettingsData::theme, Theme::Grey);
    Get<IUserSettings>().Set(&UserSettingsData::accountRetainedText, "я@example.org");
    EXPECT_EQ(changes, 0);
    Get<IUserSettings>().Set(&UserSettingsData::cameraSpeed, 1.5f);
    EXPECT_EQ(changes, 1);
    Await(Get<IUserSettings>().SaveAsync());
    const UserSettingsData saved = Get<IUserSettings>().Values();
    // Grey was set above, yet Dark is what the settings hold.
    EXPECT_EQ(saved.theme, Theme::Dark);
    EXPECT_THAT(ReadData("preferences.json"), Not(HasSubstr("example.org")));

    Restart();
    Await(Get<IUserSettings>().LoadAsync());
    // Equality covers the account text too, so the secret that is unreadable in the file is read
    // back with the key kept in the same data folder.
    EXPECT_EQ(Get<IUserSettings>().Values(), saved);
    EXPECT_TRUE(Get<IUserSettings>().HasChosenTheme());

    // A copy of the data folder without its key opens nothing, though all that an identifier is made of is there.
    EXPECT_EQ(std::filesystem::status(data.path / "data-key").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The copy gets the preferences but not data-key, while the fake device over it gives the same
    // id as the first one. The key file is thus the one thing that differs.
    const std::filesystem::path copy = folder / "copy";
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(data.path / "preferences.json", copy / "preferences.json");
    Preferences copied(copy / "preferences.json");
    const FakeDevice sameDevice(copy);
    SecurePrefs opener(copied, sameDevice, Get<AppConfig>());
    // Shows that the value did come along, so the empty string below means that it could not be
    // opened and not that it was absent.
    ASSERT_TRUE(copied.HasKey("settings.accountRetainedText"));
    EXPECT_EQ(opener.GetSecureString("settings.accountRetainedText"), "");
    // A value without an encryption prefix is handed back as it stands.
    preferences->SetString("old", "never encrypted");
    EXPECT_EQ(Get<SecurePrefs>().GetSecureString("old"), "never encrypted");
}

TEST_F(Services, ASecretUnderTheOldDerivedKeyIsReadOnceAndKeptUnderTheDataKey) {
    const std::string derived = crypto::Pbkdf2Sha256(device.Id(), "soma.secure-prefs.v1", 10'000, crypto::kAesKeySize);
    // A fixed vector is enough here, as the stored form carries it: the prefix, then base64 of the
    // vector followed by the encrypted text.
    const std::string vector(crypto::kAesBlockSize, 'v');
    preferences->SetString(
        "tokens", "enc1:" + crypto::ToBase64(vector + crypto::EncryptAesCbc(derived, vector, "refresh token")));
    // This read does two things: it opens the old form and writes the value back in the new one,
    // which the rest of the test relies on.
    EXPECT_EQ(Get<SecurePrefs>().GetSecureString("tokens"), "refresh token");

    // A second Preferences reads the file itself, so the rewrite has to be on disk by now, with no
    // save or quit in between.
    const std::string stored = Preferences(data.path / "preferences.json").GetString("tokens");
    ASSERT_TRUE(stored.starts_with("enc2:")) << "written again at once";
    // Skips the five characters of "enc2:".
    const std::optional<std::string> bytes = crypto::FromBase64(stored.substr(5));
    ASSERT_TRUE(bytes);
    // The new form also begins with its vector, one block long. Trying the old key on it shows
    // that the text was encrypted again and did not merely get a new prefix.
    EXPECT_NE(
        crypto::DecryptAesCbc(derived, bytes->substr(0, crypto::kAesBlockSize), bytes->substr(crypto::kAesBlockSize)),
        "refresh token");
    Restart();
    EXPECT_EQ(Get<SecurePrefs>().GetSecureString("tokens"), "refresh token");
}

TEST_F(Services, TheStartKeyIsComposedFromTheHomeScreensChoices) {
    // Stored interests, stored regions, expected key. The first row shows that layers have an
    // order of their own, bone before artery, and that no region means the body. In the second the
    // right side is marked (r), the left is not, and the fourth region adds no part. In the third
    // no interest is known, so the region is ignored as well and a default key is the answer.
    const std::array<const char*, 3> cases[] = {
        {"arteries,bones", "", "bone_cartilage_artery_body"},
        {"veins", "rightLeg,leftArm,head,rightArm", "vein_leg(r)+vein_arm+vein_head"},
        {"unknown", "head", "bone_cartilage_arm(r)"},
    };
    // The store is not restarted between rows, so it has to read the preferences at each call.
    for (const auto& [interests, regions, key] : cases) {
        preferences->SetString(kInterestListPreference, interests);
        preferences->SetString(kSelectionListPreference, regions);
        EXPECT_EQ(Get<StartContentKeyStore>().GetStartContentKey(), key);
    }
    // Blanks and case do not matter to either parser. The side mark is dropped from the kind, and
    // the first layer of a list is the primary one.
    EXPECT_EQ(TryParseKind(" LEG(R)"), ModelKind::Leg);
    EXPECT_EQ(PrimaryLayer(" Ligament,bone"), LayerCode::Joint);
}

TEST_F(Services, OpenedItemsAreWrittenOnceEachAndReadBackTrimmed) {
    // The item between the two commas is blank and must vanish, not become an empty id.
    preferences->SetString(PersistedStringSet::kPreferenceKey, " bone-skull, ,muscle-arm ");
    Restart();
    IPersistedStringSet& opened = Get<IPersistedStringSet>();
    EXPECT_THAT(opened.Items(), ElementsAre("bone-skull", "muscle-arm"));
    // Add tells whether the item was new: a repeated or blank one gives false and leaves the list
    // as it was.
    EXPECT_TRUE(opened.Add("Bone-Skull")) << "ids are compared exactly";
    EXPECT_FALSE(opened.Add("muscle-arm"));
    EXPECT_FALSE(opened.Add("  "));
    // Items keep the order in which they were added, and the blanks of the stored text are gone
    // after the first write.
    EXPECT_EQ(preferences->GetString(PersistedStringSet::kPreferenceKey), "bone-skull,muscle-arm,Bone-Skull");

    // Written through at once, so that a crash right after an opening keeps it.
    Restart();
    EXPECT_THAT(Get<IPersistedStringSet>().Items(), ElementsAre("bone-skull", "muscle-arm", "Bone-Skull"));
}

TEST_F(Services, EventsAreValidJsonAndCarryTheScreen) {
    IEventReporter& reporter = Get<IEventReporter>();
    reporter.ReportScreen("Home");
    // A blank name does not replace the screen: the events below still carry Home.
    reporter.ReportScreen(" ");
    reporter.ReportClick("a\"\n");
    // A negative time is reported as 0 seconds.
    reporter.ReportContentFinished("id", "T", "end", -5);
    EXPECT_THAT(Events("interaction"), ElementsAre(R"({"screen":"Home","element":"a\"\n"})"));
    EXPECT_THAT(Events("content_finished"),
                ElementsAre(R"({"id":"id","title":"T","screen":"Home","reason":"end","seconds":0})"));

    // Thirty reports of 100,000 characters, some 3 MB, are enough to make the sink start its
    // second file. ReadData gives an empty text for a file that is missing, so the lower bound
    // also proves that both exist.
    for (int count = 0; count < 30; ++count)
        reporter.ReportAction("large", std::string(100'000, 'x'));
    for (const char* file : {"analytics.jsonl", "analytics.old.jsonl"})
        EXPECT_THAT(ReadData(file).size(), AllOf(Gt(0u), Le(AnalyticsSink::kMaxFileBytes)));
}

TEST_F(Services, EverySessionIsReportedOnceAndPausesDoNotCount) {
    // Time passes once with the window focused and once without, so that the two can be told apart
    // in the totals.
    const auto useThenLeave = [&](Seconds used, Seconds away) {
        loop.SetFocused(true);
        clock.Advance(used);
        loop.SetFocused(false);
        clock.Advance(away);
    };
    Get<IEventReporter>().SetTimer(UsageTimer::Viewer, true);
    useThenLeave(10s, 60s);
    useThenLeave(2.5s, 61s);
    // This focus comes after a pause of 61 s, which has ended the session. No time passes before
    // Restart, and no event of its own comes of it.
    loop.SetFocused(true);
    Restart();
    useThenLeave(7s, 1h);
    Restart();
    // A pause of 60 s still belongs to the session: 10 + 60 + 2.5 = 72.5, written as 72. The
    // viewer's timer leaves the pause out: 10 + 2.5 = 12.5, written as 12. The hour after the last
    // 7 s is not counted either. The comma in each pattern pins the whole number.
    EXPECT_THAT(Events("session_end"), ElementsAre(AllOf(HasSubstr(R"("duration":72,)"), HasSubstr(R"("viewer":12,)")),
                                                   HasSubstr(R"("duration":7,)")));
}

TEST_F(Services, TextsComeFromTablesThenStringsThenStructuresInTheChosenLanguage) {
    AddResource("strings/ui/a.json", R"({"back": {"ru": "Назад", "de": "Zurück"}})");
    // A file that does not parse must not take the texts of its neighbours with it.
    AddResource("strings/ui/broken.json", "{");
    // The blank value for "back" counts as no text, so the search goes on to the strings.
    AddResource("texts/hints_en.json",
                R"({"entries": [{"key": "back", "value": " "}, {"key": "tip", "value": "Tip"}]})");
    AddResource(kNamesTablePath,
                R"({"entries": [null, {"name": "Hepar", "names": {"defaultText": "Печень", "otherText": "Liver"}}]})");
    device.language = "de";
    Restart();
    Await(Get<ILocalizationTables>().InitializeAsync());
    const auto texts = [&] {
        std::string all;
        for (const char* key : {"tip", "back", "Hepar", "nowhere"})
            all += Get<ILocalizationService>().GetText(key, "hints") + " ";
        return all;
    };
    // One word for each source: the hints table, which exists in English alone and still answers;
    // the strings in German; the structure's name, where German gets the English one; and the key
    // itself when nothing has it.
    EXPECT_EQ(texts(), "Tip Zurück Liver nowhere ");
    Get<ILocalizationService>().SetLanguage("RU");
    // A language that the interface lacks is ignored, so Russian, set in capitals just before,
    // stays.
    Get<ILocalizationService>().SetLanguage("fr");
    EXPECT_EQ(texts(), "Tip Назад Печень nowhere ");
    Restart();
    // The choice is kept on disk as "ru" and wins over the device's "de".
    EXPECT_EQ(Get<ILocalizationService>().CurrentLanguage(), "ru");
}

TEST_F(Services, TextsReadBeforeTheLaunchChoseTheLanguageAreReadAgainInIt) {
    AddResource("strings/ui/hints.json", R"({"loading.hint.bone": {"ru": "Кость", "en": "Bone", "de": "Knochen"}})");
    // The service reads English before any language is chosen, as the tables do.
    device.language = "ru";
    Restart();
    // One provider lives through all three reads, so hints it has already read must give way when
    // the language changes, whether the launch or the user changes it.
    const auto hints = container->Create<LoadingHintsProvider>();
    EXPECT_THAT(hints->GetHints(), Contains("Bone")) << "English until a language is chosen";
    Await(Get<ILocalizationTables>().InitializeAsync());
    EXPECT_THAT(hints->GetHints(), AllOf(Contains("Кость"), Not(Contains("Bone"))));
    Get<ILocalizationService>().SetLanguage("de");
    EXPECT_THAT(hints->GetHints(), AllOf(Contains("Knochen"), Not(Contains("Кость"))));
}

TEST(ContentLanguage, RussianReadsRussianAndEveryOtherCodeEnglish) {
    // The code is trimmed and compared whole and without case: " RU " is Russian, "rus" is not.
    // Empty, blank and unknown codes fall to English.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ru", "ru"}, {" RU ", "ru"}, {"en", "en"},      {"de", "en"}, {"es", "en"},  {"tr", "en"},
        {"", "en"},   {"  ", "en"},   {"default", "en"}, {"fr", "en"}, {"rus", "en"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(ContentLanguageOf(code), expected) << "'" << code << "'";
}

TEST_F(Services, BeforeAnyChoiceNamesAreReadInTheLanguageOfTheTexts) {
    AddResource(kNamesTablePath,
                R"({"entries": [{"name": "Hepar", "names": {"defaultText": "Печень", "otherText": "Liver"}}]})");
    // As the viewer on its own starts: the launch's choice of language never runs.
    Restart();
    EXPECT_EQ(Get<ILocalizationService>().GetText("Hepar"), "Liver");
    EXPECT_EQ(ContentLanguageOf(Get<ILocalizationService>().CurrentLanguage()), kEnglish);
}

// Answers a configuration request at once with whatever the test last put into answer, and with a
// failure until then.
struct ScriptedFeed : IContentFeedApi {
    Task<ApiResult<RemoteConfigModel>> GetRemoteConfigAsync(RemoteConfigRequest, CancellationToken) override {
        return CompletedTask(answer);
    }
    Task<ApiResult<StatusResponse>> SendStoryEventAsync(StoryEventRecord, CancellationToken) override { return {}; }

    ApiResult<RemoteConfigModel> answer = ApiFailure{"down", 500};
};

TEST_F(Services, OnlyAFreshConfigurationForcesAnUpdateAndABadCacheIsSurvived) {
    ScriptedFeed feed;
    // One start of the program: the cache is read first, then the feed is asked. Each launch makes
    // a new service, so the cache file is what carries a configuration from one to the next.
    const auto launch = [&] {
        const auto config = container->Create<RemoteConfigService>(feed);
        Await(config->InitializeAsync());
        Await(config->RefreshAsync({}));
        return config;
    };
    files::Replace(data.path / "cache/remote_config.json", "{");
    EXPECT_EQ(launch()->Current().label, "built-in");

    // 1.10 is above 1.9 because versions are compared number by number, not as text, and the
    // leading v is ignored. The key of the address matches without case and its value is trimmed.
    feed.answer = {ParseJson<RemoteConfigModel>(R"({"minVersion": "v1.10", "strings": {"UPDATEURL": " https://a "},
        "announcements": {"items": [{"id": "empty"}, {"id": " a/б ", "version": -3, "english": {"title": "T", "text": "x"}}]}})"),
                   200};
    EXPECT_THAT(launch()->GetUpdateInfo("1.9", Get<ILocalizationService>()),
                Optional(FieldsAre(true, "An update is available", "", "Update", "https://a")));

    feed.answer = ApiFailure{"down", 500};
    const auto cached = launch();
    // The cache holds the same minimum version, but it did not come from the feed in this launch,
    // so it forces nothing.
    EXPECT_FALSE(cached->GetUpdateInfo("1.9", Get<ILocalizationService>()));
    const std::vector<Announcement> items = cached->GetAnnouncements().items;
    // The announcement without any text was dropped. The assertion stops the test before items[0]
    // would be read from an empty list.
    ASSERT_EQ(items.size(), 1u);
    // The id is trimmed, its slash becomes an underscore and the Cyrillic letter stays; the
    // version -3 is raised to 1.
    EXPECT_EQ(PrefsFlags::BuildSeenKey(items[0], 0), "news.seen.a_б_1");
    // The flag means that something is still unseen: set before the only item is marked, clear
    // after.
    EXPECT_TRUE(Get<PrefsFlags>().IsFlagSet(items));
    Get<PrefsFlags>().MarkItemSeen(items[0], 0);
    EXPECT_FALSE(Get<PrefsFlags>().IsFlagSet(items));
}

TEST_F(Services, OnlyWebAndMailAddressesAreOpened) {
    std::vector<std::string> failed;
    const Connection failures =
        Get<IUrlOpener>().openFailed.Connect([&](const std::string& url) { failed.push_back(url); });
    for (const char* url : {"", "file:///etc/passwd", "/bin/sh", "HTTPS://a", "javascript:http://", "mailto:a@b"})
        Get<IUrlOpener>().OpenUrl(url);
    EXPECT_THAT(device.opened, ElementsAre("HTTPS://a", "mailto:a@b"));
    EXPECT_THAT(failed, IsEmpty());

    // An address that the desktop has no program for is reported, for the screen to say so.
    device.opens = false;
    Get<IUrlOpener>().OpenUrl("mailto:c@d");
    RunFrames(2);
    // The list holds this address alone, so the refused ones above were not reported even after
    // frames have run.
    EXPECT_THAT(failed, ElementsAre("mailto:c@d"));
}

TEST_F(Services, RelationsSkipBadRowsAndPosesMergeByVariant) {
    // A row is source, target and kind. Null rows, null sources and rows that are too short are
    // skipped, while a fourth column is ignored, which leaves a and c.
    const PartRelationTable relations(
        R"({"rows": [null, ["a", "b", "k", "x"], [null, "b", "k", "k"], ["c", "b"], ["c", "b", "k"]]})");
    EXPECT_THAT(relations.FindSources("b", "k"), ElementsAre("a", "c"));

    ITermDictionary& poses = Get<ITermDictionary>();
    // Group names and keys are matched without case and without the blanks around commas, so the
    // second Merge adds a pose to the same entry and keeps the default one.
    poses.Merge({.groups = {{"first", {{.key = "A , b", .defaultPose = CameraPose{{1}}}}}}});
    poses.Merge({.groups = {{"FIRST", {{.key = "a,B", .firstVariantPose = CameraPose{{2}}}}}}});
    const std::vector<std::string> chain{"first", "second"};
    // There is no pose for the second variant, so the default answers.
    EXPECT_EQ(poses.LookupInGroup("first", "a,b", PoseVariant::Second)->position.x, 1);
    EXPECT_EQ(poses.LookupWithFallback("second", "a,b", chain, PoseVariant::First)->position.x, 2);
    // The fallback looks in the other groups of the chain and not in the one it is asked for:
    // "first" has this very pose, yet asking from "first" finds nothing.
    EXPECT_FALSE(poses.LookupWithFallback("first", "a,b", chain, PoseVariant::First));
}

TEST_F(Services, LessonCuesAreFiledByExactKeyAndTheLaterSetWins) {
    // The second "heart" replaces the cues of the first instead of adding to them. "Heart" is a
    // set of its own, and the set with a blank key is dropped.
    AddResource(kLessonCuesPath, R"({"sets": [{"key": "heart", "cues": [{"name": "focus", "seconds": 1.5}]},
                                              {"key": "Heart", "cues": []}, {"key": " ", "cues": [{"name": "x"}]},
                                              {"key": "heart", "cues": [{"name": "show", "seconds": 3}]}]})");
    Restart();
    ILessonCueTable& cues = Get<ILessonCueTable>();
    EXPECT_THAT(cues.GetCues("heart"), ElementsAre(LessonCue{"show", 3}));
    EXPECT_THAT(cues.GetCues("Heart"), IsEmpty());
    EXPECT_THAT(cues.GetCues(" "), IsEmpty());

    // A broken file costs the cues and a warning, but the services still start.
    AddResource(kLessonCuesPath, "[broken");
    Restart();
    EXPECT_THAT(Get<ILessonCueTable>().GetCues("heart"), IsEmpty());
    EXPECT_THAT(warnings, Contains(HasSubstr("lesson cues")));
}

} // namespace
} // namespace soma
