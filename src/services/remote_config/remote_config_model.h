// The document by which the backend steers the application. The built-in default and the cache have the same form.
#pragma once

#include "engine/io/json.h"

namespace soma {

// Keys of `flags` and `strings`.
inline constexpr std::string_view kStoriesFlag = "stories";
inline constexpr std::string_view kWhatsNewFlag = "whatsNew";
inline constexpr std::string_view kQuizFlag = "quiz";
inline constexpr std::string_view kUpdateLinkKey = "updateUrl";

struct UpdatePolicy {
    // "forced", "optional", or anything else for no prompt on its own account.
    std::string mode = "none";
    std::string title;
    std::string message;
    std::string actionText;
    std::string url;
    // A key of `strings`, used when there is no url.
    std::string urlKey;

    SOMA_JSON(mode, title, message, actionText, url, urlKey)
};

struct RemoteAction {
    // "link" or "screen"
    std::string kind = "link";
    std::string urlKey;
    std::string url;
    std::string screen;

    SOMA_JSON(kind, urlKey, url, screen)
};

struct SlideText {
    std::string title;
    std::string text;
    std::string imageUrl;

    SOMA_JSON(title, text, imageUrl)
};

struct WhatsNewSlide {
    std::string id;
    bool enabled = true;
    // The built-in picture that is shown when there is no address.
    std::string imageClassName = "bone";
    std::string imageUrl;
    std::string layout = "plain";
    SlideText russian;
    SlideText english;

    SOMA_JSON(id, enabled, imageClassName, imageUrl, layout, russian, english)
};

struct WhatsNewSection {
    bool enabled = true;
    std::vector<WhatsNewSlide> slides;

    SOMA_JSON(enabled, slides)
};

struct AnnouncementText {
    std::string title;
    std::string subtitle;
    std::string text;
    std::string buttonText;
    std::string imageUrl;

    SOMA_JSON(title, subtitle, text, buttonText, imageUrl)
};

// A card of the stories.
struct Announcement {
    static constexpr int kDefaultPeriod = 24;

    std::string id;
    bool enabled = true;
    bool dismissible = true;
    int period = kDefaultPeriod;
    int version = 1;
    std::string note;
    // The built-in picture that is shown when there is no address.
    std::string imageClassName = "bone";
    std::string imageUrl;
    std::string layout = "plain";
    std::string action;
    AnnouncementText russian;
    AnnouncementText english;

    SOMA_JSON(id, enabled, dismissible, period, version, note, imageClassName, imageUrl, layout, action, russian,
              english)
};

struct AnnouncementList {
    std::vector<Announcement> items;

    SOMA_JSON(items)
};

struct RemoteConfigModel {
    std::string label = "built-in";
    // The theme of users who never chose one: "light" or "dark".
    std::string themeMode = "light";
    std::string minVersion;
    std::string latestVersion;
    UpdatePolicy update;
    OrderedMap<std::string, std::string> strings;
    OrderedMap<std::string, bool> flags;
    OrderedMap<std::string, RemoteAction> actions;
    WhatsNewSection whatsNew;
    AnnouncementList announcements;

    SOMA_JSON(label, themeMode, minVersion, latestVersion, update, strings, flags, actions, whatsNew, announcements)
};

} // namespace soma
