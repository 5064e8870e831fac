/*
 * Takes a picture from a stored path to an element: the path is looked up, a worker reads and
 * decodes the file, and the result is cropped to the element's box or kept until the box has a
 * size. The steps share a State, whose generation rises with each load or directly given picture
 * and whose connection holds the one picture waiting for layout. The loading coroutine has only a
 * weak pointer to the State, so it can finish after the object has gone.
 */
#include "ui/stored_image.h"

#include "engine/core/waits.h"
#include "engine/io/files.h"
#include "engine/io/preferences.h"
#include "engine/ui/events.h"
#include "services/log/log_service.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace soma {
namespace {

// What the worker made of the file.
struct ReadPicture {
    // Null when reading or decoding failed; `failure` then holds the reason.
    std::shared_ptr<const Image> picture;
    std::string failure;
};

// Infinity would pass the test against 0, so finiteness is checked as well before a ratio is
// formed.
bool HasArea(float width, float height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0;
}

} // namespace

StoredImage::StoredImage(Preferences& preferences, ILogService& log, std::string key)
    : preferences(preferences), log(log), key(std::move(key)), state(std::make_shared<State>()) {}

StoredImage::~StoredImage() = default;

std::optional<std::string> StoredImage::StoredPath() const {
    std::string path = preferences.GetString(key);
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

Task<bool> StoredImage::LoadAsync(ui::ImageElement& element) {
    // Raised even when nothing turns out to be stored, so this call overtakes an older load in
    // either case.
    const int generation = ++state->generation;
    state->waitingForSize = {};
    const std::optional<std::string> path = StoredPath();
    if (!path)
        return CompletedTask(false);
    return LoadFileAsync(state, &log, *path, &element, generation);
}

Task<bool> StoredImage::LoadFileAsync(std::weak_ptr<State> weakState, ILogService* log, std::string path,
                                      Handle<ui::ImageElement> element, int generation) {
    // The path goes to the file system as it stands: it is a path, not part of an address.
    const ReadPicture read = co_await RunOnWorker([path] {
        ReadPicture result;
        const std::optional<std::string> bytes = files::Read(path);
        if (!bytes) {
            result.failure = "the file cannot be read";
            return result;
        }
        // A decoding exception becomes text here, so that it can be logged after the checks below.
        try {
            result.picture = std::make_shared<const Image>(DecodeImage(*bytes));
        } catch (const std::exception& error) {
            result.failure = error.what();
        }
        return result;
    });
    const std::shared_ptr<State> alive = weakState.lock();
    // If a second load raised the generation from 1 to 2, the first returns here with 1, without
    // logging even a failed read. The log pointer is used only past this point, while the object
    // exists.
    if (!alive || alive->generation != generation || !element)
        co_return false;
    if (!read.picture) {
        log->Warning("The stored picture {} was not loaded: {}", path, read.failure);
        co_return false;
    }
    Show(alive, *element, read.picture);
    // True also when the picture is still waiting for the element's first size.
    co_return true;
}

void StoredImage::Show(ui::ImageElement& element, std::shared_ptr<const Image> picture) {
    ++state->generation;
    Show(state, element, std::move(picture));
}

void StoredImage::Show(const std::shared_ptr<State>& shared, ui::ImageElement& element,
                       std::shared_ptr<const Image> picture) {
    // Without this, an older picture still waiting would replace the new one at the next layout.
    shared->waitingForSize = {};
    if (!picture) {
        element.SetImage(nullptr);
        return;
    }
    if (TryShow(element, picture))
        return;
    // The connection lives inside the State, so a handler that held the shared pointer would keep
    // the State alive through itself.
    State* raw = shared.get();
    shared->waitingForSize = element.On<ui::GeometryChangedEvent>(
        [raw, handle = Handle<ui::ImageElement>(&element), picture](ui::GeometryChangedEvent&) {
            // A layout that still gives no area leaves the handler connected. Disconnecting comes
            // last, as it may destroy the handler's captures.
            if (handle && TryShow(*handle, picture))
                raw->waitingForSize = {};
        });
}

bool StoredImage::TryShow(ui::ImageElement& element, const std::shared_ptr<const Image>& picture) {
    const Rect box = element.LayoutRect();
    const std::optional<ImagePart> part = CenterCrop(box.width, box.height, picture->width, picture->height);
    if (!part)
        return false;
    // An uncut picture is shared with the element; otherwise a cropped copy is made.
    const bool whole = *part == ImagePart{0, 0, picture->width, picture->height};
    element.SetImage(whole ? picture : std::make_shared<const Image>(Cut(*picture, *part)));
    // Cut to the box's shape, the whole picture fits it exactly.
    element.SetFit(ui::ImageFit::Contain);
    return true;
}

std::optional<ImagePart> StoredImage::CenterCrop(float boxWidth, float boxHeight, int width, int height) {
    if (!HasArea(boxWidth, boxHeight) || width <= 0 || height <= 0)
        return std::nullopt;
    const double box = static_cast<double>(boxWidth) / boxHeight;
    const double picture = static_cast<double>(width) / height;
    // A 400 by 300 picture in a square box keeps a width of 300 and starts at x = 50. The clamp
    // keeps at least one pixel for very narrow boxes.
    if (box < picture) {
        // The picture is wider: its sides go.
        const int cut = std::clamp(static_cast<int>(std::lround(height * box)), 1, width);
        return ImagePart{(width - cut) / 2, 0, cut, height};
    }
    // The picture is taller: its top and bottom go.
    const int cut = std::clamp(static_cast<int>(std::lround(width / box)), 1, height);
    // A 300 by 400 picture in a 200 by 100 box keeps a height of 150 from y = 125. Equal ratios
    // also come here and keep the whole picture.
    return ImagePart{0, (height - cut) / 2, width, cut};
}

// The part must lie within the picture; nothing here checks it.
Image StoredImage::Cut(const Image& picture, ImagePart part) {
    Image cut(part.width, part.height);
    for (int y = 0; y < part.height; ++y) {
        const auto row = picture.pixels.begin() + static_cast<std::ptrdiff_t>(part.y + y) * picture.width + part.x;
        std::copy(row, row + part.width, cut.pixels.begin() + static_cast<std::ptrdiff_t>(y) * part.width);
    }
    return cut;
}

} // namespace soma
