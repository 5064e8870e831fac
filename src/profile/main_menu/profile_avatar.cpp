/*
 * Keeps one avatar picture as a PNG file in the data folder and remembers its path in the
 * preferences. A pick runs from the file chooser to StoreAsync, where a worker reads, decodes,
 * shrinks and writes the picture; the preference is set only after that work has succeeded.
 * Lookups and removal go through StoredPath, which accepts the preference only when it names this
 * class's own file. Failures to decode or write come back to the caller as an AvatarChange.
 */
#include "profile/main_menu/profile_avatar.h"

#include "engine/core/waits.h"
#include "engine/io/files.h"
#include "engine/io/preferences.h"

#include <cmath>

namespace soma {
namespace {

// What the worker made of a chosen file.
struct StoredPicture {
    // Null when the file could not be read as a picture; unreadable then says why. StoreAsync
    // tells the two cases apart by this pointer, not by the message.
    std::shared_ptr<const Image> picture;
    std::string unreadable;
};

} // namespace

ProfileAvatar::ProfileAvatar(Preferences& preferences, const DataFolder& data, ILogService& log, FileChooser* chooser)
    : preferences(preferences), data(data), log(log), chooser(chooser) {}

std::optional<std::filesystem::path> ProfileAvatar::StoredPath() const {
    // The paths are compared as text, without asking the disk: "x/./avatar.png" matches
    // "x/avatar.png", but a link to the same file under another name does not.
    const std::string stored = preferences.GetString(kPathPreference);
    if (stored.empty())
        return std::nullopt;
    // Only our own file is read or deleted, whatever the preference says.
    if (std::filesystem::path(stored).lexically_normal() != FilePath().lexically_normal())
        return std::nullopt;
    return FilePath();
}

// Needs both the preference and the file, so a picture deleted by hand counts as none.
bool ProfileAvatar::HasStoredPicture() const {
    const std::optional<std::filesystem::path> path = StoredPath();
    return path && std::filesystem::exists(*path);
}

std::unique_ptr<StoredImage> ProfileAvatar::NewStoredImage() const {
    return std::make_unique<StoredImage>(preferences, log, std::string(kPathPreference));
}

Task<AvatarPick> ProfileAvatar::PickAsync(FileChoiceRequest request) {
    if (!chooser)
        co_return AvatarPick{.change = AvatarChange::NoChooser};
    const FileChoice choice = co_await chooser->ChooseFileAsync(std::move(request));
    switch (choice.outcome) {
    case FileChoiceOutcome::Chosen:
        co_return co_await StoreAsync(choice.path);
    case FileChoiceOutcome::Cancelled:
        co_return AvatarPick{.change = AvatarChange::NothingChosen};
    case FileChoiceOutcome::Unavailable:
        log.Info("No file chooser: {}", choice.message);
        co_return AvatarPick{.change = AvatarChange::NoChooser};
    case FileChoiceOutcome::Failed:
        log.Warning("The file chooser failed: {}", choice.message);
        co_return AvatarPick{.change = AvatarChange::NoChooser};
    }
    // Reached only by an outcome outside the listed ones; the default pick reads as NothingChosen.
    co_return AvatarPick{};
}

Task<AvatarPick> ProfileAvatar::StoreAsync(std::filesystem::path source) {
    // A folder, a missing file or an empty path ends as NothingChosen, before a worker is started.
    if (source.empty() || !std::filesystem::is_regular_file(source))
        co_return AvatarPick{.change = AvatarChange::NothingChosen};
    StoredPicture stored;
    try {
        // Written by write, sync and rename, so that a failure leaves the former file whole.
        stored = co_await RunOnWorker([source, target = FilePath()] {
            StoredPicture result;
            Image picture;
            // Caught inside the worker so that a bad picture is told apart from a failed write:
            // what EncodePng or Replace throws passes this block, reaches the outer catch and
            // becomes NotWritten.
            try {
                picture = ScaleToFit(DecodeImage(files::Read(source).value_or("")), kMaxSide);
            } catch (const std::exception& error) {
                result.unreadable = error.what();
                return result;
            }
            files::Replace(target, EncodePng(picture));
            result.picture = std::make_shared<const Image>(std::move(picture));
            return result;
        });
    } catch (const std::exception& error) {
        log.Warning("The avatar was not stored: {}", error.what());
        co_return AvatarPick{.change = AvatarChange::NotWritten};
    }
    if (!stored.picture) {
        log.Warning("The chosen file is no picture: {}: {}", source.string(), stored.unreadable);
        co_return AvatarPick{.change = AvatarChange::Unreadable};
    }
    // Set after the file is in place, so a failed first pick leaves no preference that names a
    // missing picture.
    preferences.SetString(kPathPreference, FilePath().string());
    preferences.Save();
    co_return AvatarPick{.change = AvatarChange::Stored, .picture = std::move(stored.picture)};
}

void ProfileAvatar::Remove() {
    // Read before the key is deleted, because StoredPath depends on that key and would find
    // nothing afterwards.
    const std::optional<std::filesystem::path> path = StoredPath();
    preferences.DeleteKey(kPathPreference);
    preferences.Save();
    if (!path)
        return;
    std::error_code error;
    // With an error code the call reports a failure instead of throwing, and a file that is
    // already gone is no error.
    std::filesystem::remove(*path, error);
    if (error)
        log.Warning("The avatar's file could not be deleted: {}", error.message());
}

Image ProfileAvatar::ScaleToFit(const Image& image, int maxSide) {
    const int longer = std::max(image.width, image.height);
    if (longer <= maxSide || maxSide <= 0)
        return image;
    // One scale for both sides keeps the shape: 4000x1000 with a limit of 2048 gives 0.512 and so
    // 2048x512. A very thin picture would round to 0 on its short side, hence the minimum of 1.
    const double scale = static_cast<double>(maxSide) / longer;
    const int width = std::max(1, static_cast<int>(std::lround(image.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(image.height * scale)));
    Image scaled(width, height);
    // Each pixel is the mean of the source pixels its area covers, weighted by alpha so that clear edges do not darken.
    for (int y = 0; y < height; ++y) {
        // Neighbouring ranges meet without gap or overlap: 5 rows scaled to 2 give rows 0-1 and
        // 2-4. The product is taken in 64 bits so that it cannot overflow an int.
        const int top = static_cast<int>(static_cast<std::int64_t>(y) * image.height / height);
        const int bottom =
            std::max(top + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * image.height / height));
        for (int x = 0; x < width; ++x) {
            const int left = static_cast<int>(static_cast<std::int64_t>(x) * image.width / width);
            const int right =
                std::max(left + 1, static_cast<int>(static_cast<std::int64_t>(x + 1) * image.width / width));
            std::uint64_t r = 0, g = 0, b = 0, a = 0, count = 0;
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx) {
                    const Pixel& pixel = image.At(sx, sy);
                    r += std::uint64_t{pixel.r} * pixel.a;
                    g += std::uint64_t{pixel.g} * pixel.a;
                    b += std::uint64_t{pixel.b} * pixel.a;
                    a += pixel.a;
                    ++count;
                }
            Pixel& out = scaled.At(x, y);
            // Where every covered pixel is clear there is no colour to average, and the division
            // would be by zero.
            if (a > 0) {
                // Adding half the divisor rounds to the nearest value. One opaque pixel with red
                // 255 beside one clear pixel gives red (65025 + 127) / 255 = 255 and alpha (255 +
                // 1) / 2 = 128.
                out.r = static_cast<std::uint8_t>((r + a / 2) / a);
                out.g = static_cast<std::uint8_t>((g + a / 2) / a);
                out.b = static_cast<std::uint8_t>((b + a / 2) / a);
            }
            out.a = static_cast<std::uint8_t>((a + count / 2) / count);
        }
    }
    return scaled;
}

} // namespace soma
