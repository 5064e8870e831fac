// The profile screen's view: the account with its avatar, the number of saved quiz results, and a menu that leads to
// the study screens, the settings, help and the two pages about the program, with sign-out at the end. Its buttons
// raise plain signals for the presenter; the avatar's menu it handles alone, through ProfileAvatar. Main thread only.
#pragma once

#include "engine/core/signal.h"
#include "profile/main_menu/profile_avatar.h"
#include "ui/screen_view.h"
#include "ui/stored_image.h"

namespace soma {

class ProfileMenuView final : public ScreenView {
public:
    static constexpr std::string_view kTabName = "tab-profile";
    static constexpr std::string_view kNameLabel = "profile-name";
    static constexpr std::string_view kEmailLabel = "profile-email";
    static constexpr std::string_view kStatusLabel = "profile-status";
    static constexpr std::string_view kQuizCountLabel = "profile-quiz-count";
    // What the count is of, declined for it.
    static constexpr std::string_view kQuizCaptionLabel = "profile-quiz-caption";
    static constexpr std::string_view kAvatarName = "profile-avatar";
    static constexpr std::string_view kAvatarImageName = "profile-avatar-image";
    static constexpr std::string_view kAvatarToggleName = "profile-avatar-toggle";
    static constexpr std::string_view kAvatarMenuName = "profile-avatar-menu";
    static constexpr std::string_view kAvatarPickName = "profile-avatar-pick";
    static constexpr std::string_view kAvatarRemoveName = "profile-avatar-remove";
    static constexpr std::string_view kAvatarNoticeName = "profile-avatar-notice";
    static constexpr std::string_view kNoticeName = "profile-notice";
    static constexpr std::string_view kSignOutName = "profile-sign-out";
    static constexpr std::string_view kGuestActionsName = "profile-guest-actions";
    // On the avatar's toggle while its menu is open; on the avatar while it shows a picture; on the root with a
    // session.
    static constexpr std::string_view kOpenClass = "open";
    static constexpr std::string_view kPictureClass = "has-picture";
    static constexpr std::string_view kSignedInClass = "signed-in";

    // Without an avatar service the avatar keeps the style sheet's picture and offers no menu.
    ProfileMenuView(ViewContext context, ProfileAvatar* avatar);
    ~ProfileMenuView() override;
    void Destroy() override;

    // Shows the screen with the account texts and the count last set, and the stored avatar.
    void ShowView();
    void HideView() { Hide(); }
    // Both are kept, and shown again whenever the view is.
    void SetPrimaryAccountText(std::string text);
    void SetSecondaryAccountText(std::string text);
    // Whether the account shown is signed in: sign-out is offered then, and the sign-in choices otherwise.
    void SetSignedIn(bool signedIn);
    // A negative count shows 0.
    void SetQuizCount(int count);
    // Only logged: the screen stays usable.
    void ShowError(std::string_view text);

    const std::string& PrimaryAccountText() const { return primaryText; }
    const std::string& SecondaryAccountText() const { return secondaryText; }
    bool IsAvatarMenuOpen() const;
    // The avatar's pick or load under way, if any.
    const Task<>& AvatarWork() const { return avatarWork; }
    // Whether the avatar shows a picture rather than the style sheet's.
    bool ShowsAvatarPicture() const;

    Signal<> signInRequested;
    Signal<> copyTextRequested;
    Signal<> quizResultsRequested;
    Signal<> settingsRequested;
    Signal<> cardStudyRequested;
    Signal<> firstLinkRequested;
    Signal<> secondLinkRequested;
    Signal<> noticeRequested;
    Signal<> signOutRequested;
    Signal<> homeTabRequested;
    Signal<> itemListTabRequested;
    Signal<> continueTabRequested;
    Signal<> searchTabRequested;
    Signal<> accountFormRequested;
    Signal<> supportRequested;
    Signal<> reportRequested;
    Signal<> quitRequested;
    Signal<> minimizeRequested;
    Signal<> fullscreenRequested;

    // The avatar's menu
    void ToggleAvatarMenu();
    void HideAvatarMenu();
    void PickAvatar();
    void RemoveAvatar();

private:
    void Bind();
    void ApplyTexts();
    void ShowAccount();
    void ShowQuizCount();
    void LoadStoredAvatar();
    Task<> LoadAvatarAsync(int generation);
    Task<> PickAvatarAsync(int generation);
    void ShowAvatar(std::shared_ptr<const Image> picture);
    // Whether the avatar shows a picture or the style sheet's, without changing the picture.
    void MarkAvatar(bool hasPicture);
    void ShowAvatarNotice(TextKey key);

    ProfileAvatar* avatar;
    // Shows the stored picture cut to the avatar's round box; there only with an avatar service.
    std::unique_ptr<StoredImage> storedPicture;
    std::string primaryText;
    std::string secondaryText;
    bool signedIn = false;
    int quizCount = 0;
    Connections connections;
    Task<> avatarWork;
    // A load that a later pick or removal overtook does not show its picture.
    int avatarGeneration = 0;
};

} // namespace soma
