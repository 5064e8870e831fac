// The desktop's own dialog for choosing a file. It is a program of its own, started without a shell from an argument
// vector, and the frames go on while it is open; the task resumes on the main thread when it ends. Main thread only.
// Destroying the chooser closes a dialog that is still open, and its task never resumes.
#pragma once

#include "engine/core/task.h"

#include <filesystem>
#include <string>
#include <vector>

namespace soma {

class MainLoop;

struct FileChoiceRequest {
    std::string title;
    // The filter's name, as the dialog shows it, and its patterns such as "*.png".
    std::string filterName;
    std::vector<std::string> patterns;
};

enum class FileChoiceOutcome {
    Chosen,
    // The user closed the dialog without a choice.
    Cancelled,
    // This desktop has no chooser program.
    Unavailable,
    // The chooser could not be started, or ended in an error.
    Failed,
};

struct FileChoice {
    FileChoiceOutcome outcome = FileChoiceOutcome::Cancelled;
    // Absolute, when chosen.
    std::filesystem::path path;
    // Why, when unavailable or failed.
    std::string message;
};

// The program that shows the dialog, with its first arguments; the request's title and filter follow them. Bind one to
// use another chooser.
struct FileChooserProgram {
    std::vector<std::string> command{"zenity", "--file-selection"};
};

class FileChooser {
public:
    // Without a program of its own it runs the default one.
    FileChooser(MainLoop& loop, const FileChooserProgram* program);
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;

    // Never fails. A second request while a dialog is open is refused as Failed, so that one dialog answers one
    // question.
    Task<FileChoice> ChooseFileAsync(FileChoiceRequest request);
    bool IsOpen() const;

    // The argument vector that starts the dialog.
    std::vector<std::string> CommandFor(const FileChoiceRequest& request) const;
    // What the chooser's exit status and output mean.
    static FileChoice Interpret(int exitStatus, std::string_view output);

private:
    struct Run;

    MainLoop& loop;
    FileChooserProgram program;
    std::shared_ptr<Run> running;
};

} // namespace soma
