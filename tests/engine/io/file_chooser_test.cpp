// The desktop's file chooser, played by small programs that the tests write: what it is given, what its answers mean,
// and that it neither blocks the frames nor outlives its owner.
#include "engine/io/file_chooser.h"
#include "engine/io/files.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"

#include <gmock/gmock.h>
#include <signal.h>

namespace soma {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Each test runs a real shell script as its chooser, and the folder holds both the script and the
// files it writes.
struct Chooser : Test, TestLoop {
    // A chooser program with that body, after a line that writes down its arguments one a line.
    FileChooserProgram Program(std::string_view body) {
        const fs::path program = folder / "chooser";
        files::Replace(program, fmt::format("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > {}\n{}\n",
                                            (folder / "arguments").string(), body));
        // Without the execute permission the script could not be started as a program.
        fs::permissions(program, fs::perms::owner_all);
        return {.command = {program.string(), "--file-selection"}};
    }
    // The chooser keeps to this scope, so it lives until the answer has arrived; the program is
    // passed by pointer and must last as long.
    FileChoice Choose(const FileChooserProgram& program, FileChoiceRequest request = {}) {
        FileChooser chooser(loop, &program);
        return Await(chooser.ChooseFileAsync(std::move(request)));
    }

    TemporaryFolder folder;
};

TEST_F(Chooser, HandsTheTitleAndTheFilterOverAsArgumentsAndNoShellReadsThem) {
    const FileChoice choice =
        Choose(Program("echo /home/ada/my pictures/me.png"),
               {.title = "Pick $(touch owned); `id`", .filterName = "Pictures", .patterns = {"*.png", "*.jpg"}});
    EXPECT_EQ(choice.outcome, FileChoiceOutcome::Chosen);
    EXPECT_EQ(choice.path, "/home/ada/my pictures/me.png");
    // One argument a line shows that the title, with its spaces and quotes, stayed a single
    // argument, and that the patterns are joined by spaces after the filter's name.
    EXPECT_EQ(files::Read(folder / "arguments"),
              "--file-selection\n--title=Pick $(touch owned); `id`\n--file-filter=Pictures | *.png *.jpg\n");
    // Had a shell run the title, the file would appear in the working directory; the script's
    // folder is checked as well.
    EXPECT_FALSE(fs::exists("owned"));
    EXPECT_FALSE(fs::exists(folder / "owned"));
}

TEST_F(Chooser, TellsAChoiceACancellationAMissingProgramAndAFailureApart) {
    // A clean exit that prints no path counts as a cancellation, like exit 1. A relative path is a
    // failure, as is death by a signal, which the script sends to itself. Exit 127 is what a shell
    // returns for a command it can't find, so it means unavailable.
    const struct {
        std::string_view body;
        FileChoiceOutcome outcome;
    } cases[] = {
        {"printf '/tmp/a b.jpg\\n'", FileChoiceOutcome::Chosen},
        {"exit 1", FileChoiceOutcome::Cancelled},
        {"exit 0", FileChoiceOutcome::Cancelled},
        {"echo relative/path.png", FileChoiceOutcome::Failed},
        {"exit 5", FileChoiceOutcome::Failed},
        {"kill -9 $$", FileChoiceOutcome::Failed},
        {"exit 127", FileChoiceOutcome::Unavailable},
    };
    for (const auto& [body, outcome] : cases)
        EXPECT_EQ(Choose(Program(body)).outcome, outcome) << body;
    EXPECT_EQ(Choose(Program("")).path, fs::path()) << "a path comes only with a choice";

    const FileChoice missing = Choose({.command = {(folder / "no-such-chooser").string()}});
    EXPECT_EQ(missing.outcome, FileChoiceOutcome::Unavailable);
    EXPECT_THAT(missing.message, HasSubstr("no-such-chooser"));
}

TEST_F(Chooser, FramesGoOnWhileItIsOpenAndClosingTheOwnerEndsIt) {
    // The exec lets tail take over the shell's process, so the number written down stays that of
    // the running program.
    const FileChooserProgram program =
        Program(fmt::format("echo $$ > {}\nexec tail -f /dev/null", (folder / "pid").string()));
    std::optional<FileChooser> chooser(std::in_place, loop, &program);
    const Task<FileChoice> choice = chooser->ChooseFileAsync({});
    // The shell creates the file before it writes to it, so waiting for mere existence could read
    // an empty number.
    RunUntil([&] { return files::Size(folder / "pid") > 0; });
    const std::uint64_t frame = loop.Time().frameCount;
    RunFrames(3);
    EXPECT_EQ(loop.Time().frameCount, frame + 3);
    EXPECT_TRUE(chooser->IsOpen());
    // The second request fails at once and leaves the first dialog open.
    EXPECT_EQ(Await(chooser->ChooseFileAsync({})).outcome, FileChoiceOutcome::Failed) << "one dialog at a time";

    const pid_t pid = std::stoi(*files::Read(folder / "pid"));
    chooser.reset();
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child still
    // answers until its parent collects it, so this also needs the chooser to have waited for it.
    EXPECT_NE(kill(pid, 0), 0) << "the dialog is gone";
    RunFrames(2);
    EXPECT_FALSE(choice.IsDone()) << "and its task never resumes";
}

} // namespace
} // namespace soma
