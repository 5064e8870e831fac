#pragma once

#include "engine/ui/ui_system.h"
#include "tests/support/folders.h"
#include "tests/support/frames.h"
#include "tests/support/ui/ui_driver.h"

namespace soma::ui {

// A window without a display: its size and scale are the test's, and it remembers what the interface asked of it.
class TestWindow final : public WindowServices {
public:
    glm::ivec2 PixelSize() const override { return size; }
    float DisplayScale() const override { return scale; }
    void SetCursor(CursorShape shape) override { cursor = shape; }
    std::string ClipboardText() const override { return clipboard; }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    void SetTextInputArea(std::optional<Rect> caret) override {
        textInputArea = caret;
        ++textInputAreas;
    }

    glm::ivec2 size{1280, 800};
    float scale = 1;
    CursorShape cursor = CursorShape::Arrow;
    std::string clipboard;
    std::optional<Rect> textInputArea;
    int textInputAreas = 0; // How often it was set.
};

// The user interface alone, on a loop whose clock the test drives. Its resources are the checkout's assets and a
// folder of the test's own, which comes first.
struct UiHarness : TestLoop {
    UiHarness();
    ~UiHarness();

    // Writes a resource of the test's own.
    void Write(std::string_view path, std::string_view text);
    // A frame, and the picture that the compositor would take from it.
    void Frame();
    // The overlay over a plain background, as a picture.
    Image Picture(Color background = kWhite) const;

    TemporaryFolder folder;
    TestWindow window;
    Resources resources{{folder.Path(), SourceFolder() / "assets"}};
    UiSystem ui{loop, window, resources};
    OverlayFrame lastFrame;
    UiDriver driver;
};

} // namespace soma::ui
