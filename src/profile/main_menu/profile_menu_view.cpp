/*
 * Runs the profile screen's document: clicks become signals for a listener, and values set from
 * outside become labels. Setters store their value and redraw from what is stored, so a change of
 * language can redraw the same state in the new language. The avatar is handled here together with
 * ProfileAvatar, in tasks numbered by avatarGeneration; a result whose number is no longer current
 * is dropped. Elements are found by name and may be absent from the document, so lookups are
 * checked before use.
 */
#include "profile/main_menu/profile_menu_view.h"

#include "engine/core/console.h"
#include "engine/ui/image_element.h"
#include "engine/ui/label.h"
#include "ui/tab_bar.h"
#include "ui/texts.h"

namespace soma {
namespace {

// The buttons that only raise a signal; binding by name keeps the document free to arrange them.
struct SignalButton {
    std::string_view name;
    // A pointer to member keeps the table constant and free of any one view; Bind applies it to
    // its own instance.
    Signal<> ProfileMenuView::* signal;
};

// The size must match the entries: a surplus slot would hold an empty name and a null signal
// pointer, which Bind would then use. Two entries may raise the same signal, as the two for the
// quiz results do.
constexpr std::array<SignalButton, 20> kButtons{{
    {"profile-sign-in", &ProfileMenuView::signInRequested},
    {"profile-create-account", &ProfileMenuView::accountFormRequested},
    {"profile-copy", &ProfileMenuView::copyTextRequested},
    {"profile-quiz-results", &ProfileMenuView::quizResultsRequested},
    {"profile-quiz-card", &ProfileMenuView::quizResultsRequested},
    {"profile-settings", &ProfileMenuView::settingsRequested},
    {"profile-card-study", &ProfileMenuView::cardStudyRequested},
    {"profile-privacy", &ProfileMenuView::firstLinkRequested},
    {"profile-terms", &ProfileMenuView::secondLinkRequested},
    {ProfileMenuView::kNoticeName, &ProfileMenuView::noticeRequested},
    {ProfileMenuView::kSignOutName, &ProfileMenuView::signOutRequested},
    {"tab-home", &ProfileMenuView::homeTabRequested},
    {"tab-library", &ProfileMenuView::itemListTabRequested},
    {"tab-atlas", &ProfileMenuView::continueTabRequested},
    {"tab-search", &ProfileMenuView::searchTabRequested},
    {"profile-support", &ProfileMenuView::supportRequested},
    {"profile-report", &ProfileMenuView::reportRequested},
    {"window-quit", &ProfileMenuView::quitRequested},
    {"window-minimize", &ProfileMenuView::minimizeRequested},
    {"window-fullscreen", &ProfileMenuView::fullscreenRequested},
}};

struct Tooltip {
    std::string_view name;
    // The key is kept instead of the text, so ApplyTexts can look it up again after a change of
    // language.
    TextKey key;
};

constexpr std::array<Tooltip, 4> kTooltips{{
    {"window-minimize", "home.window.minimize"_text},
    {"window-fullscreen", "home.window.fullscreen"_text},
    {"window-quit", "home.window.quit"_text},
    {ProfileMenuView::kAvatarToggleName, "profile.avatar.change"_text},
}};

} // namespace

// storedPicture is null exactly when avatar is, and the avatar methods below rely on that.
ProfileMenuView::ProfileMenuView(ViewContext context, ProfileAvatar* avatar)
    : ScreenView(std::move(context)), avatar(avatar), storedPicture(avatar ? avatar->NewStoredImage() : nullptr) {
    Bind();
    if (Localization())
        connections += Localization()->languageChanged.Connect([this] {
            ApplyTexts();
            ShowAccount();
            ShowQuizCount();
        });
    TabBar::MarkActiveTab(Root(), kTabName);
    ApplyTexts();
    ShowAccount();
    ShowQuizCount();
    HideAvatarMenu();
}

ProfileMenuView::~ProfileMenuView() {
    // Named with its class because a virtual call from a destructor would not reach a derived
    // class anyway. After an earlier explicit Destroy this is a second run, so the steps in there
    // must bear repeating.
    ProfileMenuView::Destroy();
}

void ProfileMenuView::Destroy() {
    // Raised first, so that a load or pick still under way drops its result instead of touching
    // the elements.
    ++avatarGeneration;
    connections.Clear();
    ScreenView::Destroy();
}

void ProfileMenuView::Bind() {
    for (const SignalButton& button : kButtons) {
        // The handler holds a reference to this view's own signal, not to the table entry. It
        // stays valid as long as the view does, and Destroy drops the connection.
        Signal<>& signal = this->*button.signal;
        connections += BindClick(button.name, [&signal] { signal.Raise(); });
    }
    // The notice has nothing to say yet, so it is never offered.
    if (ui::Element* notice = FindElement(kNoticeName)) {
        notice->SetDisplayed(false);
        notice->SetPicking(ui::PickingMode::Ignore);
        notice->SetEnabled(false);
    }
    // Without an avatar object the toggle is hidden and none of the menu's handlers is connected,
    // so the menu cannot be opened.
    if (!avatar) {
        if (ui::Element* toggle = FindElement(kAvatarToggleName))
            toggle->SetDisplayed(false);
        return;
    }
    connections += BindClick(kAvatarToggleName, [this] { ToggleAvatarMenu(); });
    connections += BindClick(kAvatarPickName, [this] { PickAvatar(); });
    connections += BindClick(kAvatarRemoveName, [this] { RemoveAvatar(); });
    // A click beside the open menu closes it.
    connections += Root().On<ui::PointerDownEvent>(
        [this](ui::PointerDownEvent& event) {
            ui::Element* menu = FindElement(kAvatarMenuName);
            ui::Element* toggle = FindElement(kAvatarToggleName);
            const ui::Element* target = event.Target();
            // A press on the toggle is left to the toggle's own click: closing the menu here would
            // make that click open it again.
            if (!IsAvatarMenuOpen() || !target || (menu && menu->Contains(*target)) ||
                (toggle && toggle->Contains(*target)))
                return;
            HideAvatarMenu();
        },
        ui::Phase::TrickleDown);
}

void ProfileMenuView::ApplyTexts() {
    for (const Tooltip& tooltip : kTooltips)
        if (ui::Element* element = FindElement(tooltip.name))
            element->SetTooltip(Tr(Localization(), tooltip.key));
}

void ProfileMenuView::ShowView() {
    Show();
    ApplyTexts();
    ShowAccount();
    ShowQuizCount();
    HideAvatarMenu();
    // Started last and not awaited, so the screen is up while the picture is still being read.
    LoadStoredAvatar();
}

void ProfileMenuView::SetPrimaryAccountText(std::string text) {
    primaryText = std::move(text);
    ShowAccount();
}

void ProfileMenuView::SetSecondaryAccountText(std::string text) {
    secondaryText = std::move(text);
    ShowAccount();
}

void ProfileMenuView::SetSignedIn(bool value) {
    signedIn = value;
    ShowAccount();
}

void ProfileMenuView::ShowAccount() {
    // A guest is named as one, whatever an earlier account left behind.
    std::string name = signedIn ? primaryText : Tr(Localization(), "profile.guest.name"_text);
    // Someone signed in without a name gets a general one, so the label is never blank for want of
    // an account name.
    if (name.empty())
        name = Tr(Localization(), "profile.account.name"_text);
    const std::string detail = signedIn ? secondaryText : Tr(Localization(), "profile.guest.detail"_text);
    if (auto* label = FindElement<ui::Label>(kNameLabel))
        label->SetText(name);
    if (auto* label = FindElement<ui::Label>(kEmailLabel)) {
        label->SetText(detail);
        // Hidden when there is nothing to say, as for an account without an email.
        label->SetDisplayed(!detail.empty());
    }
    if (auto* label = FindElement<ui::Label>(kStatusLabel))
        label->SetText(signedIn ? Tr(Localization(), "profile.status.signedIn"_text)
                                : Tr(Localization(), "profile.status.guest"_text));
    Root().SetClass(kSignedInClass, signedIn);
    if (ui::Element* signOut = FindElement(kSignOutName))
        signOut->SetDisplayed(signedIn);
    if (ui::Element* guest = FindElement(kGuestActionsName))
        guest->SetDisplayed(!signedIn);
}

void ProfileMenuView::SetQuizCount(int count) {
    // Negative counts are shown as 0.
    quizCount = std::max(0, count);
    ShowQuizCount();
}

void ProfileMenuView::ShowQuizCount() {
    if (auto* label = FindElement<ui::Label>(kQuizCountLabel)) {
        std::string text;
        try {
            // The pattern comes from the translations and is known only at run time, hence
            // fmt::runtime. A translation with a faulty placeholder makes fmt throw, and the bare
            // number is shown in its place: 12 appears as "12".
            text = fmt::format(fmt::runtime(Tr(Localization(), "profile.quiz.count"_text)), quizCount);
        } catch (const fmt::format_error&) {
            text = fmt::format("{}", quizCount);
        }
        label->SetText(text);
    }
    if (auto* caption = FindElement<ui::Label>(kQuizCaptionLabel))
        caption->SetText(TrCount(Localization(), "profile.quiz.saved"_text, quizCount));
}

void ProfileMenuView::ShowError(std::string_view text) {
    LogWarning("The profile screen: {}", text);
}

// The avatar

bool ProfileMenuView::IsAvatarMenuOpen() const {
    const ui::Element* menu = FindElement(kAvatarMenuName);
    // The element's inline style is the only record of whether the menu is open; no field repeats
    // it. A display value that comes from a style sheet does not count as open.
    return menu && menu->InlineStyle("display") == "flex";
}

void ProfileMenuView::ToggleAvatarMenu() {
    ui::Element* menu = FindElement(kAvatarMenuName);
    if (!menu)
        return;
    const bool open = !IsAvatarMenuOpen();
    menu->SetDisplayed(open);
    if (ui::Element* toggle = FindElement(kAvatarToggleName))
        toggle->SetClass(kOpenClass, open);
    // A notice from an earlier pick goes away with the next use of the toggle. HideAvatarMenu
    // leaves it alone, so a press elsewhere does not wipe it.
    if (ui::Element* notice = FindElement(kAvatarNoticeName))
        notice->SetDisplayed(false);
}

void ProfileMenuView::HideAvatarMenu() {
    if (ui::Element* menu = FindElement(kAvatarMenuName))
        menu->SetDisplayed(false);
    if (ui::Element* toggle = FindElement(kAvatarToggleName))
        toggle->SetClass(kOpenClass, false);
}

bool ProfileMenuView::ShowsAvatarPicture() const {
    const ui::Element* element = FindElement(kAvatarName);
    return element && element->HasClass(kPictureClass);
}

void ProfileMenuView::ShowAvatar(std::shared_ptr<const Image> picture) {
    // Noted before the pointer is moved away below, after which it would read as null.
    const bool hasPicture = picture != nullptr;
    if (auto* image = FindElement<ui::ImageElement>(kAvatarImageName)) {
        if (storedPicture)
            storedPicture->Show(*image, std::move(picture));
        else
            image->SetImage(std::move(picture));
    }
    MarkAvatar(hasPicture);
}

// The picture class and the remove entry change together here, so the menu offers removal just
// when the avatar counts as having a picture.
void ProfileMenuView::MarkAvatar(bool hasPicture) {
    if (ui::Element* element = FindElement(kAvatarName))
        element->SetClass(kPictureClass, hasPicture);
    // There is nothing to remove without a picture.
    if (ui::Element* remove = FindElement(kAvatarRemoveName))
        remove->SetDisplayed(hasPicture);
}

void ProfileMenuView::ShowAvatarNotice(TextKey key) {
    if (auto* notice = FindElement<ui::Label>(kAvatarNoticeName)) {
        notice->SetText(Tr(Localization(), key));
        notice->SetDisplayed(true);
    }
}

void ProfileMenuView::LoadStoredAvatar() {
    // Taking a new number makes an earlier load or pick outdated, so only the latest one settles
    // what is marked.
    if (avatar)
        avatarWork = LoadAvatarAsync(++avatarGeneration);
}

Task<> ProfileMenuView::LoadAvatarAsync(int generation) {
    auto* image = FindElement<ui::ImageElement>(kAvatarImageName);
    // Only the avatar's own file is shown, whatever the preference was changed to by hand.
    if (!image || !storedPicture || !avatar->HasStoredPicture()) {
        ShowAvatar(nullptr);
        co_return;
    }
    const bool shown = co_await storedPicture->LoadAsync(*image);
    // The document may have gone during the wait, and the image element with it, so neither is
    // touched before this check. A newer load, pick or removal ends this one too.
    if (!FindDocument() || generation != avatarGeneration)
        co_return;
    if (!shown)
        ShowAvatar(nullptr);
    else
        MarkAvatar(true);
}

void ProfileMenuView::PickAvatar() {
    HideAvatarMenu();
    if (!avatar)
        return;
    avatarWork = PickAvatarAsync(++avatarGeneration);
}

Task<> ProfileMenuView::PickAvatarAsync(int generation) {
    // Both spellings of each ending are listed for choosers that match patterns by case.
    const AvatarPick pick =
        co_await avatar->PickAsync({.title = Tr(Localization(), "profile.avatar.pickerTitle"_text),
                                    .filterName = Tr(Localization(), "profile.avatar.filter"_text),
                                    .patterns = {"*.png", "*.jpg", "*.jpeg", "*.PNG", "*.JPG", "*.JPEG"}});
    // The chooser can stay open for long, so the same check applies; a picture that was stored by
    // then remains stored.
    if (!FindDocument() || generation != avatarGeneration)
        co_return;
    switch (pick.change) {
    case AvatarChange::Stored:
        // Only this case changes the picture on show. The failures add a notice and leave the
        // former avatar, as its file was kept too.
        ShowAvatar(pick.picture);
        break;
    case AvatarChange::NothingChosen:
        break;
    case AvatarChange::NoChooser:
        ShowAvatarNotice("profile.avatar.noChooser"_text);
        break;
    case AvatarChange::Unreadable:
        ShowAvatarNotice("profile.avatar.unreadable"_text);
        break;
    case AvatarChange::NotWritten:
        ShowAvatarNotice("profile.avatar.notWritten"_text);
        break;
    }
}

void ProfileMenuView::RemoveAvatar() {
    HideAvatarMenu();
    if (!avatar)
        return;
    // Raised before the removal, so that a load or pick still waiting does not mark the avatar as
    // having a picture again.
    ++avatarGeneration;
    avatar->Remove();
    ShowAvatar(nullptr);
}

} // namespace soma
