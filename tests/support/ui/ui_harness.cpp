/*
 * Runs the interface without a display: events from the driver go straight into it, and each frame
 * is painted into an overlay that Picture can turn into an image. Picture reads the overlay of the
 * last Frame, so a change shows there only after another frame.
 */
#include "tests/support/ui/ui_harness.h"

#include "engine/io/files.h"

namespace soma::ui {

UiHarness::UiHarness()
    : driver(ui, {.send = [this](InputEvent event) { ui.HandleInput(event); },
                  .frame = [this] { Frame(); },
                  .picture = [this] { return Picture(); }}) {}

UiHarness::~UiHarness() {
    // This body runs before the members are destroyed, so waiting work is dropped while the
    // interface, window and resources it may refer to still exist.
    loop.AbandonWork();
}

void UiHarness::Write(std::string_view path, std::string_view text) {
    const std::filesystem::path file = folder / path;
    std::filesystem::create_directories(file.parent_path());
    files::Replace(file, text);
}

void UiHarness::Frame() {
    RunFrames(1);
    lastFrame = ui.Paint();
}

Image UiHarness::Picture(Color background) const {
    Image image(lastFrame.size.x, lastFrame.size.y);
    const auto channel = [](float value) { return static_cast<float>(std::clamp(value, 0.0f, 1.0f)); };
    for (int y = 0; y < lastFrame.size.y; ++y)
        for (int x = 0; x < lastFrame.size.x; ++x) {
            const std::uint32_t pixel = lastFrame.pixels[static_cast<std::size_t>(y) * lastFrame.size.x + x];
            const float alpha = static_cast<float>(pixel >> 24) / 255;
            // Premultiplied: the overlay's colour plus what shows through it.
            const auto over = [&](int shift, float under) {
                // The shift binds before the mask, so this takes one byte of the pixel.
                // Half-transparent black, 0x80000000, over white gives 0 + 1 * (1 - 128/255),
                // which is stored as 127.
                const float value = static_cast<float>(pixel >> shift & 255) / 255 + under * (1 - alpha);
                return static_cast<std::uint8_t>(std::lround(channel(value) * 255));
            };
            image.At(x, y) = {over(16, background.r), over(8, background.g), over(0, background.b), 255};
        }
    return image;
}

} // namespace soma::ui
