// The picture that stands for the user on the profile screen. It is chosen with the desktop's file chooser, scaled to
// at most 2048 pixels a side, and kept as one PNG file in the user's data folder, whose path the preferences hold, so
// that it is there at every later visit. Decoding, scaling and writing run on a worker. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/io/file_chooser.h"
#include "engine/io/image.h"
#include "engine/io/resources.h"
#include "services/log/log_service.h"
#include "ui/stored_image.h"

namespace soma {

class Preferences;

enum class AvatarChange {
    Stored,
    // The chooser was closed without a choice.
    NothingChosen,
    // This desktop has no file chooser.
    NoChooser,
    // The chosen file is no picture that can be read.
    Unreadable,
    // The picture could not be written; the former one stays.
    NotWritten,
};

struct AvatarPick {
    AvatarChange change = AvatarChange::NothingChosen;
    // The picture now stored, when it was.
    std::shared_ptr<const Image> picture;
};

class ProfileAvatar final : public Object {
public:
    static constexpr std::string_view kPathPreference = "profile.avatarPath";
    static constexpr std::string_view kFileName = "avatar.png";
    static constexpr int kMaxSide = 2048;

    ProfileAvatar(Preferences& preferences, const DataFolder& data, ILogService& log, FileChooser* chooser);

    // Where the picture is kept.
    std::filesystem::path FilePath() const { return data.path / kFileName; }
    // Whether the preferences name a stored picture.
    bool HasStoredPicture() const;

    // What shows the stored picture on an image element.
    std::unique_ptr<StoredImage> NewStoredImage() const;
    // Asks the user for a picture and stores it.
    Task<AvatarPick> PickAsync(FileChoiceRequest request);
    // Stores the picture of that file in place of the former one, which stays when this fails.
    Task<AvatarPick> StoreAsync(std::filesystem::path source);
    // Forgets the picture and deletes its file, and no other: the preference may have been changed by hand.
    void Remove();

    // The picture, made smaller when a side is longer than the limit, keeping its shape.
    static Image ScaleToFit(const Image& image, int maxSide);

private:
    // The stored path, when it is the picture's own file.
    std::optional<std::filesystem::path> StoredPath() const;

    Preferences& preferences;
    const DataFolder& data;
    ILogService& log;
    FileChooser* chooser;
};

} // namespace soma
