/*
 * Checks saved preferences, resource lookup, device identity and the opening of addresses against
 * real files in a temporary folder. Each test works on the folder and preferences path of the
 * Storage fixture. Files are prepared or damaged through the files functions, and the results are
 * mostly read back through a newly built object, so that what counts is what reached the disk and
 * not what memory still holds. Crashes are played out in child processes, and outside programs are
 * replaced by small scripts.
 */
#include "engine/io/crypto.h"
#include "engine/io/device.h"
#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

namespace soma {
namespace {

namespace fs = std::filesystem;

struct Storage : testing::Test, TestLoop {
    // Makes writes beyond this size fail, and do what the handler says.
    static Connection LimitFileSize(rlim_t bytes, sighandler_t handler) {
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        // The soft limit alone is lowered. Lowering the hard one as well would keep an ordinary
        // process from raising it again when the connection ends.
        const rlimit limit{bytes, before.rlim_max};
        // The handler is in place before the limit, because the default action of SIGXFSZ ends the
        // process. With SIG_IGN the write fails with an error instead.
        std::signal(SIGXFSZ, handler);
        setrlimit(RLIMIT_FSIZE, &limit);
        return Connection([before] { setrlimit(RLIMIT_FSIZE, &before); });
    }

    TemporaryFolder folder;
    fs::path file = folder / "soma/preferences.json";
};

TEST_F(Storage, PreferencesSurviveARestartInAPrivateFile) {
    {
        // The inner scope ends this object before the file is read again. The deletion comes after
        // the explicit Save, so its absence later shows that the end of the object writes too.
        Preferences preferences(file);
        preferences.SetString("number", "at first a text");
        // One key holds one type at a time: this integer replaces the text, and GetString then
        // answers with its default.
        preferences.SetInt("number", -7);
        preferences.SetFloat("real", 0.1f);
        // JSON has no way to write NaN, and the keys beside it must still come back.
        preferences.SetFloat("not a number", NAN);
        preferences.SetString("text", "я\n\"");
        preferences.SetInt("deleted", 1);
        preferences.Save();
        preferences.DeleteKey("deleted");
    }
    const Preferences preferences(file);
    EXPECT_EQ(preferences.GetInt("number"), -7);
    EXPECT_EQ(preferences.GetString("number", "other type"), "other type");
    EXPECT_EQ(preferences.GetFloat("real"), 0.1f);
    EXPECT_EQ(preferences.GetString("text"), "я\n\"");
    EXPECT_FALSE(preferences.HasKey("deleted"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
}

TEST_F(Storage, UnreadablePreferencesAreKeptAsideEachTime) {
    // The first text breaks off in the middle, the second is well-formed but no object. Each turn
    // ends by saving a good file, which the next one overwrites with damage.
    for (const char* damage : {R"({"ints": {"a": 1)", "[1]"}) {
        files::Replace(file, damage);
        Preferences preferences(file);
        // Nothing is salvaged from a broken document, though the text of the first one does show a
        // value for this key.
        EXPECT_FALSE(preferences.HasKey("a"));
        preferences.SetInt("a", 2);
    }
    EXPECT_EQ(files::Read(file.string() + ".damaged"), R"({"ints": {"a": 1)");
    // The second damaged file gets a number in its name, so the first one kept aside is not
    // overwritten.
    EXPECT_EQ(files::Read(file.string() + ".2.damaged"), "[1]");
    EXPECT_EQ(Preferences(file).GetInt("a"), 2);
}

TEST_F(Storage, APreferenceThatDoesNotFitItsTypeIsLostAlone) {
    // The numbers lie just or far outside their types: -2147483649 is one below the lowest 32-bit
    // integer, 1e10 is above the highest, and 1e39 exceeds the largest float of about 3.4e38.
    files::Replace(file,
                   R"({"ints": {"big": 1e10, "low": -2147483649, "half": 0.5, "kept": 7, "none": null},)"
                   R"( "floats": {"huge": 1e39, "quoted": "nan", "real": 0.25}, "texts": {"list": [1], "t": "x"}})");
    const Preferences preferences(file);
    EXPECT_EQ(preferences.GetInt("kept"), 7);
    EXPECT_EQ(preferences.GetFloat("real"), 0.25f);
    EXPECT_EQ(preferences.GetString("t"), "x");
    for (const char* lost : {"big", "low", "half", "none", "huge", "quoted", "list"})
        EXPECT_FALSE(preferences.HasKey(lost)) << lost;
    EXPECT_EQ(warnings.size(), 6U);
    // The document as a whole could be read, so it is not put aside.
    EXPECT_FALSE(fs::exists(file.string() + ".damaged"));
}

TEST_F(Storage, AFullDiskOrAKillDuringASaveLeavesTheOldPreferences) {
    Preferences preferences(file);
    preferences.SetString("text", "old");
    preferences.Save();
    // At 1048576 bytes this text is far beyond the limit of 65536 set below, so a save fails after
    // part of it may already be written.
    preferences.SetString("text", std::string(1 << 20, 'x'));
    {
        const Connection full = LimitFileSize(1 << 16, SIG_IGN);
        preferences.Save();
    }
    EXPECT_THAT(errors, testing::ElementsAre(testing::HasSubstr("not saved")));
    // One entry means that the failed save removed its draft and left the old file alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1);

    const auto saveAndDie = [&] {
        // SIGKILL cannot be caught, so the process ends in the middle of the write without any
        // cleanup.
        const Connection fatal = LimitFileSize(1 << 16, [](int) { std::raise(SIGKILL); });
        preferences.Save();
    };
    // The death happens in a child process. The limit, the handler and the preferences of this one
    // stay as they were.
    EXPECT_EXIT(saveAndDie(), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(Preferences(file).GetString("text"), "old");

    // The object still holds the large text after the failed save, and with the limit lifted the
    // same call goes through.
    preferences.Save();
    EXPECT_EQ(Preferences(file).GetString("text").size(), 1u << 20);
}

TEST_F(Storage, TheUnfinishedFileOfAKilledSaveGoesAtALaterStartAndNothingElse) {
    Preferences preferences(file);
    preferences.SetString("text", std::string(1 << 20, 'x'));
    const auto saveAndDie = [&] {
        const Connection fatal = LimitFileSize(1 << 16, [](int) { std::raise(SIGKILL); });
        preferences.Save();
    };
    EXPECT_EXIT(saveAndDie(), testing::KilledBySignal(SIGKILL), "");
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        left.push_back(entry.path());
    // No save has finished yet, so the draft is the one file here.
    ASSERT_EQ(left.size(), 1U);
    ASSERT_THAT(left[0].filename().string(), testing::MatchesRegex("preferences\\.json\\.[A-Za-z0-9]{6}"));

    // Beside it, what only looks like one: a file of someone else's mode, a folder, names of other shapes.
    const fs::path nested = folder / "soma/cache/remote_config.json.Ab3dE9";
    // This one has the shape and mode of a real draft, one folder deeper, and is the second of the
    // two removed below.
    files::Replace(nested, "half");
    files::Replace(folder / "soma/cache/remote_config.json", "{}");
    const fs::path shared = folder / "soma/notes.txt.Zz0000";
    files::Replace(shared, "mine");
    // The name would fit a draft; the group's right to read is what tells this file apart.
    fs::permissions(shared, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_directories(folder / "soma/folder.json.Qw3rty");
    // The endings have three and seven characters where a draft has six, and the last name has
    // nothing before its dot.
    const std::vector<fs::path> kept{folder / "soma/preferences.json.tmp", folder / "soma/a.json.Ab3dE9x",
                                     folder / "soma/.Ab3dE9"};
    for (const fs::path& path : kept)
        files::Replace(path, "other");

    // A save of another run may be under way in the recent one.
    constexpr std::chrono::minutes kAge{10};
    EXPECT_EQ(files::RemoveStaleTemporaries(folder / "soma", kAge), 0);
    EXPECT_TRUE(fs::exists(left[0]));

    // An hour is well past the ten minutes of kAge. The look-alikes are aged too, so that it is
    // not their youth that spares them.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& path : std::vector<fs::path>{left[0], nested, shared, kept[0], kept[1], kept[2]})
        fs::last_write_time(path, old);
    EXPECT_EQ(files::RemoveStaleTemporaries(folder / "soma", kAge), 2);
    EXPECT_FALSE(fs::exists(left[0]));
    EXPECT_FALSE(fs::exists(nested));
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(shared));
    EXPECT_TRUE(fs::is_directory(folder / "soma/folder.json.Qw3rty"));
    EXPECT_EQ(files::Read(folder / "soma/cache/remote_config.json"), "{}");
    EXPECT_EQ(Preferences(file).GetString("text"), "");
}

TEST_F(Storage, ResourcesStayInsideTheirFolders) {
    // Each file contains its own path, so the loaded text tells which folder it came from. For a
    // name found in both, the first folder wins.
    for (const char* path : {"first/a/both", "second/a/both", "second/only", "secret"})
        files::Replace(folder / path, path);
    const Resources resources({folder / "first", folder / "second"});
    EXPECT_EQ(resources.LoadText("a/both"), "first/a/both");
    EXPECT_EQ(resources.LoadText("only"), "second/only");
    // Joining an absolute path to a folder drops the folder, so that case needs a refusal of its
    // own. The last name has a zero byte after "only"; a C file call would stop there and open the
    // existing file.
    for (const std::string& path :
         std::vector<std::string>{"", "a", "../secret", "a/../../secret", folder / "secret", {"only\0x", 6}})
        EXPECT_EQ(resources.LoadText(path), std::nullopt) << path;
    EXPECT_EQ(files::ReadTail(folder / "secret", 3), "ret");
}

TEST_F(Storage, TheDeviceNamesItsLocaleAndKeepsItsId) {
    unsetenv("LC_MESSAGES");
    setenv("LC_ALL", "de_AT.UTF-8@euro", 1);
    const Device device(folder.Path());
    // Language and country are cut out of the name, without the encoding and the modifier. The
    // same device answers differently after the next setenv, so the environment is read at each
    // call.
    EXPECT_EQ(device.Language() + device.Country(), "deAT");
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(device.Language() + device.Country(), "en");
    EXPECT_THAT(device.Id(), testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(device.Id(), Device(folder.Path()).Id());
}

TEST_F(Storage, TheDataKeyIsRandomPrivateAndLasting) {
    // Each call uses a new Device, so equal keys must come from the file and not from memory.
    const std::optional<std::string> key = Device(folder / "a").SecretKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), crypto::kAesKeySize);
    EXPECT_EQ(Device(folder / "a").SecretKey(), key);
    EXPECT_EQ(fs::status(folder / "a/data-key").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Another folder of the same machine and user has its own.
    EXPECT_NE(Device(folder / "b").SecretKey(), key);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "a"), {}), 1) << "no draft is left";
    // Nine bytes are no AES key. Such a file is replaced by a fresh key instead of being used or
    // reported as missing.
    files::Replace(folder / "a/data-key", "cut short");
    const std::optional<std::string> renewed = Device(folder / "a").SecretKey();
    EXPECT_EQ(renewed->size(), crypto::kAesKeySize);
    EXPECT_NE(renewed, key);
}

TEST_F(Storage, AnAddressReachesTheOpenerAsOneUntouchedArgument) {
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The script writes the number of its arguments and the first of them. Opening a pipe waits
    // for the other end, which lets the test and the script meet without polling.
    files::Replace(folder / "xdg-open", fmt::format("#!/bin/sh\necho \"$# $1\" > {}\n", pipe.string()));
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    // The folder becomes the whole search path, so the script stands in for the real opener.
    setenv("PATH", folder.Path().c_str(), 1);

    Device device(folder.Path());
    // A leading dash would be taken for an option. Were the script started here, it would wait for
    // a reader of the pipe.
    EXPECT_FALSE(Await(device.OpenUrlAsync("--help")));
    // Not awaited yet: the script cannot end before the pipe is read below, so waiting first would
    // never finish.
    Task<bool> opening = device.OpenUrlAsync("https://a/$(b) c;d");
    std::string line;
    std::getline(std::ifstream(pipe), line);
    // The count of 1 shows that no shell split the address at the space or the semicolon, and $(b)
    // was not run.
    EXPECT_EQ(line, "1 https://a/$(b) c;d");
    EXPECT_TRUE(Await(std::move(opening)));
}

TEST_F(Storage, AnOpenerThatFindsNoProgramForTheAddressIsHeard) {
    // As xdg-open ends when no program takes the address.
    files::Replace(folder / "xdg-open", "#!/bin/sh\nexit 3\n");
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    // With this folder as the whole search path, removing the script below leaves no opener to be
    // found.
    setenv("PATH", folder.Path().c_str(), 1);
    EXPECT_FALSE(Await(Device(folder.Path()).OpenUrlAsync("https://nowhere.invalid/")));
    // None at all.
    fs::remove(folder / "xdg-open");
    EXPECT_FALSE(Await(Device(folder.Path()).OpenUrlAsync("https://nowhere.invalid/")));
}

} // namespace
} // namespace soma
