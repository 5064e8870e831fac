/*
 * Turns what the window shows into PNG files: one picture, a scrolled screen stacked from strips,
 * or a list of screens in turn. CaptureBatch opens each screen and waits for Capture, which
 * chooses between the strip and window paths; both write through outputPath. The routines share
 * the public fields, so these must not be changed from outside while a capture runs. Frames pass
 * between steps, so the view's handle is checked again after waiting.
 */
#include "viewer/capture/screenshot_service.h"

#include "engine/io/files.h"
#include "engine/text/text.h"

namespace soma {

// "a||b" gives "a" and "b". Blank pieces take no place, so CaptureBatch pairs names and paths by
// their order among the pieces that remain.
std::vector<std::string> ScreenshotService::SplitList(std::string_view list) {
    std::vector<std::string> pieces;
    for (const auto piece : std::views::split(list, kListSeparator))
        if (const std::string_view text(piece.begin(), piece.end()); !text::IsBlank(text))
            pieces.emplace_back(text);
    return pieces;
}

void ScreenshotService::Write(const Image& image) const {
    files::Replace(outputPath, EncodePng(image));
}

void ScreenshotService::ReleaseCaptureObjects() {
    ui::Document* open = document.Get();
    if (!open)
        return;
    parts.ui.Close(*open);
    document = nullptr;
    if (SceneObject* auxiliary = auxiliaryObject.Get())
        auxiliary->Destroy();
    auxiliaryObject = nullptr;
}

Routine ScreenshotService::Capture() {
    std::vector<ui::ScrollView*> views;
    if (ui::Document* open = document.Get())
        views = open->Root().FindAll<ui::ScrollView>();
    if (views.empty())
        co_yield CaptureFullScreen();
    else
        co_yield CaptureScrollView(views.front());
}

Routine ScreenshotService::CaptureFullScreen() {
    // The picture is read from the compositor, so the frame has to be finished first.
    co_yield WaitForEndOfFrame{};
    Write(parts.compositor.Screenshot());
}

Routine ScreenshotService::CaptureScrollView(Handle<ui::ScrollView> view) {
    // Style pixels to the window's.
    const auto measure = [&](const ui::Element& element) { return element.LayoutRect().height * parts.ui.Scale(); };
    float viewportHeight = 0;
    float contentHeight = 0;
    for (int attempt = 0;; ++attempt) {
        co_yield NextStep{};
        if (!view)
            co_return;
        viewportHeight = measure(*view);
        contentHeight = measure(view->Content());
        // NaN before the first layout fails these too.
        if (viewportHeight > 0 && contentHeight > 0)
            break;
        // A view that has no size after the last attempt is replaced by a plain picture of the
        // window.
        if (attempt + 1 == kLayoutAttempts) {
            co_yield CaptureFullScreen();
            co_return;
        }
    }

    const int stripWidth = parts.window.PixelSize().x;
    // The total rounds up to keep a fractional last row, while the step rounds down so that no
    // rows are skipped between strips.
    const int totalHeight = std::min(static_cast<int>(std::ceil(contentHeight)), kMaxHeight);
    const int stepHeight = std::max(static_cast<int>(std::floor(viewportHeight)), 1);
    const float maxOffset = std::max(contentHeight - viewportHeight, 0.0f);
    // Rows that the content never reaches stay clear.
    Image image(stripWidth, totalHeight, Pixel{});
    const float savedOffset = view->ScrollOffset().y;
    int filled = 0;
    std::optional<float> previous;
    while (filled < totalHeight) {
        // A view 800 high with 2000 of content stops at 0, 800 and 1200, since the last offset is
        // held to maxOffset. The strips add 800, 800 and 400 rows.
        const float next = previous ? std::min(*previous + stepHeight, maxOffset) : 0.0f;
        // The view cannot scroll any further.
        if (previous && Approximately(next, *previous))
            break;
        // Offsets are counted in window pixels here, but the view takes style pixels, so the scale
        // is divided out.
        view->SetScrollOffset({0, next / parts.ui.Scale()});
        // The new offset must be laid out and drawn before the picture is taken, or the strip
        // would repeat the old position.
        co_yield NextStep{};
        co_yield NextStep{};
        co_yield WaitForEndOfFrame{};
        if (!view)
            co_return;

        const Image strip = parts.compositor.Screenshot();
        int rows = 0;
        int from = 0;
        if (!previous) {
            // The first strip is the top of the window.
            rows = std::min({stepHeight, totalHeight - filled, strip.height});
        } else {
            // Later ones add what scrolled in at the bottom.
            const int scrolled = static_cast<int>(std::nearbyint(next - *previous));
            rows = std::min({std::max(scrolled, 1), totalHeight - filled, strip.height});
            // The rows above are already in the image. For 400 new rows in a strip 800 high,
            // copying starts at row 400.
            from = strip.height - rows;
        }
        // The window can change size after the image was made, so no more columns are copied than
        // both pictures have; rows is limited in the same way.
        const int columns = std::min(stripWidth, strip.width);
        for (int row = 0; row < rows; ++row)
            std::copy_n(&strip.At(0, from + row), columns, &image.At(0, filled + row));
        filled += rows;
        previous = next;
    }
    // Done before writing, so a failed write still leaves the view where it was.
    view->SetScrollOffset({0, savedOffset});
    Write(image);
}

Routine ScreenshotService::CaptureBatch() {
    parts.window.Resize({width, height});
    co_yield NextStep{};
    co_yield NextStep{};
    // Both lists are split before the loop, which reuses the two fields for the current item.
    const std::vector<std::string> names = SplitList(targetNames);
    const std::vector<std::string> paths = SplitList(outputPath);
    // A name without a path, or a path without a name, is left out.
    const std::size_t count = std::min(names.size(), paths.size());
    if (count == 0)
        co_return;
    LogInfo("Capturing {} screens at {} × {}", count, width, height);
    for (std::size_t item = 0; item < count; ++item) {
        targetNames = names[item];
        outputPath = paths[item];
        co_yield NextStep{};
        const std::filesystem::path file = outputPath;
        if (file.has_parent_path())
            files::CreateFolders(file.parent_path());
        try {
            document = &parts.ui.Open(targetNames);
        } catch (const std::exception& failure) {
            // Without its screen the item is skipped, and the batch goes on.
            LogWarning("Screen {} could not be opened: {}", targetNames, failure.what());
            continue;
        }
        co_yield Capture();
        if (!std::filesystem::exists(file))
            co_return;
        LogInfo("Captured {}", outputPath);
        // Closes the screen before the next one is opened, so that two captures never share the
        // window.
        ReleaseCaptureObjects();
        co_yield NextStep{};
    }
    co_yield WaitFor{kBatchEndPause};
}

} // namespace soma
