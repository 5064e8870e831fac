// The strip of story cards on the home screen: a row that the user drags sideways within its bounds, with mouse or
// touch. A press that moves less than 6 px either way is a tap on the card under it; one that moves 6 px sideways,
// more than up or down, drags the row; one that moves mostly up or down is neither. One pointer at a time. Main
// thread only; the home view owns it.
#pragma once

#include "content/textures/texture_loader.h"
#include "ui/screen_view.h"

namespace soma {

namespace ui {
struct PointerDownEvent;
struct PointerMoveEvent;
struct PointerUpEvent;
struct PointerCancelEvent;
} // namespace ui

struct StoryStripCard {
    std::string title;
    TexturePointer picture;
    // A built-in picture's class, when there is no picture.
    std::string imageClass;
    bool seen = false;
};

class StoryStrip {
public:
    static constexpr float kDragThreshold = 6;
    static constexpr std::string_view kSectionName = "home-stories";
    static constexpr std::string_view kViewportName = "story-strip";
    static constexpr std::string_view kTrackName = "story-strip-track";
    static constexpr std::string_view kCardTemplate = "story-card";
    // A card is named by this prefix and its index.
    static constexpr std::string_view kCardPrefix = "story-card-";
    static constexpr std::string_view kSeenClass = "seen";
    static constexpr std::string_view kUnseenClass = "unseen";

    explicit StoryStrip(ScreenView& view);

    // Replaces the cards, back at the start of the row; no card hides the section.
    void SetCards(std::vector<StoryStripCard> cards);
    void SetPicture(int index, TexturePointer picture);
    int CardCount() const { return static_cast<int>(cards.size()); }
    float Offset() const { return offset; }

    // The index of the card, among those given.
    Signal<int> storyChosen;

private:
    void OnDown(ui::PointerDownEvent& event);
    void OnMove(ui::PointerMoveEvent& event);
    void OnUp(ui::PointerUpEvent& event);
    void OnCancel(ui::PointerCancelEvent& event);
    void SetOffset(float value);
    void Release();

    ScreenView& view;
    std::vector<StoryStripCard> cards;
    std::vector<Handle<ui::Element>> cardElements;
    int pointer = -1;
    Vec2 start{};
    float startOffset = 0;
    float offset = 0;
    int tapped = -1;
    bool dragging = false;
    bool vertical = false;
    Connections connections;
};

} // namespace soma
