/*
 * Runs an external dialog program and turns its exit status and output into a FileChoice.
 * ChooseFileAsync spawns the program with a pipe as its standard output and starts a reader
 * thread, which drains the pipe, reaps the child, interprets the answer and posts it to the main
 * loop. `running` is set from a successful start until that posted call and marks the chooser as
 * open. The chooser, the reader and the posted call share the Run, so it lasts as long as the last
 * of them needs it.
 */
#include "engine/io/file_chooser.h"

#include "engine/core/main_loop.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace soma {
namespace {

// A shell reports a program it cannot find or run with these.
constexpr int kNotFoundStatus = 127;
constexpr int kNotExecutableStatus = 126;
// The longest answer worth reading: one path.
constexpr std::size_t kOutputLimit = 64 * 1024;

} // namespace

struct FileChooser::Run {
    pid_t pid = 0;
    int output = -1;
    TaskCompletionSource<FileChoice> done;
    // Keeps a clock driven by hand still while the dialog is open.
    Connection busy;
    std::jthread reader;
    // Set on the main thread when the chooser goes away before the dialog ends.
    bool abandoned = false;
};

FileChooser::FileChooser(MainLoop& loop, const FileChooserProgram* program) : loop(loop) {
    // An empty command is passed over too and the default stays, because starting the dialog needs
    // a first element to run.
    if (program && !program->command.empty())
        this->program = *program;
}

FileChooser::~FileChooser() {
    if (!running)
        return;
    running->abandoned = true;
    // Ending the dialog closes its end of the pipe, so the reader's loop finishes and the join
    // returns. The call that the reader posts may run after this object is gone; it sees
    // `abandoned` in the shared Run and returns before it uses `this`.
    kill(running->pid, SIGTERM);
    if (running->reader.joinable())
        running->reader.join();
}

bool FileChooser::IsOpen() const {
    return running != nullptr;
}

// The title "Open" with the filter name "Pictures" and the patterns "*.png" and "*.jpg" adds
// "--title=Open" and "--file-filter=Pictures | *.png *.jpg". Each is one argument, so blanks in
// them need no quoting.
std::vector<std::string> FileChooser::CommandFor(const FileChoiceRequest& request) const {
    std::vector<std::string> command = program.command;
    if (!request.title.empty())
        command.push_back("--title=" + request.title);
    if (!request.patterns.empty()) {
        std::string filter = request.filterName.empty() ? std::string("Files") : request.filterName;
        filter += " |";
        for (const std::string& pattern : request.patterns)
            filter += " " + pattern;
        command.push_back("--file-filter=" + filter);
    }
    return command;
}

FileChoice FileChooser::Interpret(int exitStatus, std::string_view output) {
    if (exitStatus == kNotFoundStatus || exitStatus == kNotExecutableStatus)
        return {.outcome = FileChoiceOutcome::Unavailable, .message = "The file chooser cannot be run"};
    if (exitStatus == 1)
        return {.outcome = FileChoiceOutcome::Cancelled};
    // This also takes the -1 that the reader passes for a dialog that a signal ended.
    if (exitStatus != 0)
        return {.outcome = FileChoiceOutcome::Failed,
                .message = fmt::format("The file chooser ended with status {}", exitStatus)};
    // One path and a line break; a path may itself hold blanks.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.remove_suffix(1);
    if (const std::size_t end = output.find('\n'); end != output.npos)
        output = output.substr(0, end);
    // Success without a path counts as no choice.
    if (output.empty())
        return {.outcome = FileChoiceOutcome::Cancelled};
    const std::filesystem::path path(output);
    if (!path.is_absolute())
        return {.outcome = FileChoiceOutcome::Failed, .message = "The file chooser gave no absolute path"};
    return {.outcome = FileChoiceOutcome::Chosen, .path = path};
}

Task<FileChoice> FileChooser::ChooseFileAsync(FileChoiceRequest request) {
    if (running)
        return CompletedTask(FileChoice{.outcome = FileChoiceOutcome::Failed, .message = "A file chooser is open"});

    const std::vector<std::string> command = CommandFor(request);
    std::vector<char*> arguments;
    // The pointers lead into the strings of `command`, which must stay unchanged until the spawn
    // is done.
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    int pipe[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile. The copy that dup2
    // makes as the child's standard output does not carry the flag and stays open there.
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return CompletedTask(FileChoice{.outcome = FileChoiceOutcome::Failed, .message = std::strerror(errno)});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    // What the dialog's toolkit complains of is no answer.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child must hold the only write end, or the reader would never see the end of the output.
    close(pipe[1]);
    if (error != 0) {
        close(pipe[0]);
        const bool missing = error == ENOENT || error == EACCES || error == ENOEXEC;
        return CompletedTask(
            FileChoice{.outcome = missing ? FileChoiceOutcome::Unavailable : FileChoiceOutcome::Failed,
                       .message = fmt::format("Cannot start {}: {}", command.front(), std::strerror(error))});
    }

    auto run = std::make_shared<Run>();
    run->pid = pid;
    run->output = pipe[0];
    run->busy = loop.BeginBackgroundWork();
    running = run;
    const Task<FileChoice> task = run->done.GetTask();
    // The reader waits for the dialog; only the posted call touches the main thread's state.
    run->reader = std::jthread([this, run, &loop = loop] {
        std::string output;
        char buffer[4096];
        for (;;) {
            const ssize_t got = TEMP_FAILURE_RETRY(read(run->output, buffer, sizeof buffer));
            if (got <= 0)
                break;
            // Reading goes on past the limit and drops the rest, so that the dialog never blocks
            // on a full pipe. The test comes before the append, so the text can exceed the limit
            // by less than one buffer.
            if (output.size() < kOutputLimit)
                output.append(buffer, static_cast<std::size_t>(got));
        }
        close(run->output);
        int status = 0;
        // The end of the output may come before the end of the process, so this waits for the
        // status and leaves no zombie.
        const pid_t ended = TEMP_FAILURE_RETRY(waitpid(run->pid, &status, 0));
        const int exitStatus = ended == run->pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        FileChoice choice = Interpret(exitStatus, output);
        loop.Post([this, run, choice = std::move(choice)]() mutable {
            if (run->abandoned)
                return;
            // Cleared before the result is set, so that whoever receives it can open the next
            // dialog.
            running.reset();
            // The thread's own copy of the Run may be the last one. A thread still joinable then
            // would be joined from itself when the Run is destroyed.
            run->reader.detach();
            run->busy.Disconnect();
            run->done.SetResult(std::move(choice));
        });
    });
    return task;
}

} // namespace soma
