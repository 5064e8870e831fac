// PNG pictures of what the program shows: the window, or a scrolling screen taller than the window, strip by strip.
#pragma once

#include "engine/render/compositor.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_system.h"

namespace soma {

struct ScreenshotParts {
    Compositor& compositor;
    Window& window;
    ui::UiSystem& ui;
};

// A scene component for tooling and scene wiring; nothing in the program calls it. Start its routines on it, as in
// StartRoutine(service.Capture()). Each capture replaces the file at outputPath; a failed write ends the routine with
// an error that the engine logs.
class ScreenshotService final : public Component {
public:
    // The tallest picture, in pixels.
    static constexpr int kMaxHeight = 16384;
    // Frames to wait for a scroll view's first layout.
    static constexpr int kLayoutAttempts = 10;
    static constexpr Seconds kBatchEndPause{0.35};
    static constexpr char kListSeparator = '|';

    explicit ScreenshotService(ScreenshotParts parts) : parts(parts) {}

    // For a batch, the documents to open and the files to write, separated by '|'; while it runs, the current ones.
    std::string targetNames;
    std::string outputPath;
    // The window's size during a batch.
    int width = 1280;
    int height = 800;
    // The screen to capture: its first scroll view is captured whole, or else the window. The service closes it and
    // destroys the auxiliary object in ReleaseCaptureObjects.
    Handle<ui::Document> document;
    Handle<SceneObject> auxiliaryObject;

    // The scroll view of the document, else the window.
    Routine Capture();
    Routine CaptureFullScreen();
    // Scrolls the view through its content and stacks what each step brings in; puts the view back afterwards.
    Routine CaptureScrollView(Handle<ui::ScrollView> view);
    // Sizes the window, then opens, captures and closes each target in turn. Ends early when a capture wrote no file.
    Routine CaptureBatch();
    void ReleaseCaptureObjects();

    // The pieces that are not blank, untrimmed.
    static std::vector<std::string> SplitList(std::string_view list);

private:
    void Write(const Image& image) const;

    ScreenshotParts parts;
};

} // namespace soma
