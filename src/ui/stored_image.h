// A picture from a file of the user's, shown on an image element: the preferences hold the file's path under a key of
// the caller's, the file is read straight from the disk on a worker, and the picture is cut about its middle to the
// shape of the element's box, so that it fills the box undistorted. Every failure leaves the element as it was; a file
// that cannot be read or decoded is logged once and not tried again, while nothing stored, or a path whose file is
// gone, is no failure and logs nothing. It holds the element weakly. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/io/image.h"
#include "engine/ui/image_element.h"

#include <optional>
#include <string>
#include <string_view>

namespace soma {

class ILogService;
class Preferences;

// The part of a picture that is cut out, in whole pixels.
struct ImagePart {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ImagePart&) const = default;
};

class StoredImage {
public:
    static constexpr std::string_view kDefaultKey = "storedImage.path";

    StoredImage(Preferences& preferences, ILogService& log, std::string key = std::string(kDefaultKey));
    ~StoredImage();
    StoredImage(const StoredImage&) = delete;
    StoredImage& operator=(const StoredImage&) = delete;

    const std::string& Key() const { return key; }
    // The path stored under the key, when its file is there.
    std::optional<std::string> StoredPath() const;

    // Loads the stored picture into the element, and gives whether there was one to show. A load that a newer load
    // or picture overtook shows nothing and gives false.
    Task<bool> LoadAsync(ui::ImageElement& element);
    // Shows the picture cut to the element's box, or no picture for null. Before the element has a size of its own,
    // the picture waits for the first layout that gives it one: a box of no size gives no shape to cut to.
    void Show(ui::ImageElement& element, std::shared_ptr<const Image> picture);

    // The middle of a picture of that size that has the shape of the box; none when either has no area.
    static std::optional<ImagePart> CenterCrop(float boxWidth, float boxHeight, int width, int height);
    static Image Cut(const Image& picture, ImagePart part);

private:
    // What a load still under way finds again when the file has been read, unless this object has gone.
    struct State {
        // A load shows nothing once a newer load or picture has come.
        int generation = 0;
        // Waits for the element's first layout.
        Connection waitingForSize;
    };

    static Task<bool> LoadFileAsync(std::weak_ptr<State> state, ILogService* log, std::string path,
                                    Handle<ui::ImageElement> element, int generation);
    static void Show(const std::shared_ptr<State>& state, ui::ImageElement& element,
                     std::shared_ptr<const Image> picture);
    // Whether the element has a box to cut to; it then shows the picture.
    static bool TryShow(ui::ImageElement& element, const std::shared_ptr<const Image>& picture);

    Preferences& preferences;
    ILogService& log;
    std::string key;
    std::shared_ptr<State> state;
};

} // namespace soma
