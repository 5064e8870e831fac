/*
 * Shows story cards in a strip that can be dragged sideways, and reports the card that was tapped.
 * A press records its position, the strip's offset and the card under it; the first movement past
 * the threshold makes it a sideways drag or a vertical movement, and either one gives up the tap.
 * Release ends a press on pointer up, on cancel and when the cards are replaced, so one press
 * never carries over into another.
 */
#include "home/story_strip.h"

#include "engine/ui/image_element.h"
#include "engine/ui/label.h"

#include <fmt/format.h>

#include <any>
#include <cmath>

namespace soma {

StoryStrip::StoryStrip(ScreenView& view) : view(view) {
    ui::Element* viewport = view.FindElement(kViewportName);
    if (!viewport)
        return;
    connections += viewport->On<ui::PointerDownEvent>([this](ui::PointerDownEvent& event) { OnDown(event); });
    connections += viewport->On<ui::PointerMoveEvent>([this](ui::PointerMoveEvent& event) { OnMove(event); });
    connections += viewport->On<ui::PointerUpEvent>([this](ui::PointerUpEvent& event) { OnUp(event); });
    connections += viewport->On<ui::PointerCancelEvent>([this](ui::PointerCancelEvent& event) { OnCancel(event); });
    // An empty set hides the section until there are cards to show.
    SetCards({});
}

void StoryStrip::SetCards(std::vector<StoryStripCard> given) {
    // A press in progress holds an index into the old cards; ended later, it could report a
    // different card of the new set.
    Release();
    cards = std::move(given);
    cardElements.clear();
    offset = 0;
    if (ui::Element* section = view.FindElement(kSectionName))
        section->SetDisplayed(!cards.empty());
    ui::Element* track = view.FindElement(kTrackName);
    if (!track)
        return;
    track->Clear();
    track->SetTranslate({0, 0});
    for (int index = 0; index < CardCount(); ++index) {
        const StoryStripCard& card = cards[index];
        ui::Element& element = view.GetDocument().Instantiate(kCardTemplate, *track);
        // OnDown recognises a card by an int stored here, so the type has to stay int.
        element.userData = index;
        element.SetName(fmt::format("{}{}", kCardPrefix, index));
        element.AddClass(card.seen ? kSeenClass : kUnseenClass);
        if (auto* title = element.Find<ui::Label>("story-card-title"))
            title->SetText(card.title);
        if (ui::Element* art = element.Find("story-card-art"); art && !card.imageClass.empty())
            art->AddClass(card.imageClass);
        // Added before SetPicture is called, which ignores an index that has no element yet.
        cardElements.emplace_back(element);
        SetPicture(index, card.picture);
    }
}

// The picture and the glyph stand in for each other: a null picture hides the image and shows the
// glyph. An index out of range, or a card whose element is gone, is ignored.
void StoryStrip::SetPicture(int index, TexturePointer picture) {
    if (index < 0 || index >= static_cast<int>(cardElements.size()) || !cardElements[index])
        return;
    cards[index].picture = picture;
    if (auto* image = cardElements[index]->Find<ui::ImageElement>("story-card-picture")) {
        if (picture)
            image->SetImage(std::shared_ptr<const Image>(picture, &picture->image));
        image->SetDisplayed(picture != nullptr);
    }
    if (ui::Element* glyph = cardElements[index]->Find("story-card-glyph"))
        glyph->SetDisplayed(picture == nullptr);
}

void StoryStrip::OnDown(ui::PointerDownEvent& event) {
    // A second finger, or another button, while one press is tracked is not this strip's.
    if (pointer >= 0 || (event.pointerId == kMousePointerId && event.button != MouseButton::Left))
        return;
    ui::Element* viewport = event.CurrentTarget();
    pointer = event.pointerId;
    start = event.position;
    startOffset = offset;
    dragging = false;
    vertical = false;
    tapped = -1;
    // The press may land on a label or picture inside a card, so the search climbs from there to
    // the nearest element with an index. A press between cards reaches the viewport and leaves
    // tapped at -1.
    for (ui::Element* element = event.Target(); element && element != viewport; element = element->Parent())
        if (const int* index = std::any_cast<int>(&element->userData)) {
            tapped = *index;
            break;
        }
    if (!viewport->HasPointerCapture(pointer))
        viewport->CapturePointer(pointer);
    event.StopPropagation();
}

void StoryStrip::OnMove(ui::PointerMoveEvent& event) {
    if (event.pointerId != pointer || pointer < 0)
        return;
    const Vec2 moved = event.position - start;
    if (!dragging && !vertical) {
        // Until either axis reaches the threshold, the press can still become a tap.
        if (std::abs(moved.x) < kDragThreshold && std::abs(moved.y) < kDragThreshold)
            return event.StopPropagation();
        // The direction is decided once, by the first movement past the threshold.
        dragging = std::abs(moved.x) >= std::abs(moved.y);
        vertical = !dragging;
        tapped = -1;
    }
    // Counted from the offset at the press, not from the last event: from 100, a finger 30 to the
    // left gives 130 and brings later cards into view.
    if (dragging)
        SetOffset(startOffset - moved.x);
    event.StopPropagation();
}

void StoryStrip::OnUp(ui::PointerUpEvent& event) {
    if (event.pointerId != pointer || pointer < 0)
        return;
    // Copied first because Release resets both. The signal comes last, so a listener that sets new
    // cards finds no press in progress.
    const int chosen = tapped;
    const bool dragged = dragging;
    Release();
    event.StopPropagation();
    if (!dragged && chosen >= 0)
        storyChosen.Raise(chosen);
}

void StoryStrip::OnCancel(ui::PointerCancelEvent& event) {
    if (event.pointerId == pointer)
        Release();
}

// Gives the capture back while pointer still holds the id, then clears the press. The offset
// stays, so the strip rests where the drag left it.
void StoryStrip::Release() {
    if (pointer >= 0)
        if (ui::Element* viewport = view.FindElement(kViewportName); viewport && viewport->HasPointerCapture(pointer))
            viewport->ReleasePointer(pointer);
    pointer = -1;
    tapped = -1;
    dragging = false;
    vertical = false;
}

void StoryStrip::SetOffset(float value) {
    ui::Element* viewport = view.FindElement(kViewportName);
    ui::Element* track = view.FindElement(kTrackName);
    if (!viewport || !track)
        return;
    // A width that is not finite or not positive counts as 0, so it cannot spoil the limits below.
    const auto widthOf = [](const ui::Element& element) {
        const float width = element.LayoutRect().width;
        return std::isfinite(width) && width > 0 ? width : 0.0f;
    };
    float content = widthOf(*track);
    // Cards may reach beyond the track's own width, so the furthest right edge counts as the
    // content's end.
    for (const auto& child : track->Children()) {
        const Rect rect = child->LayoutRect();
        if (std::isfinite(rect.x) && std::isfinite(rect.width))
            content = std::max(content, rect.x + rect.width);
    }
    // With content of 900 in a viewport of 400 the limit is 500: 620 becomes 500 and -20 becomes
    // 0. Content that fits gives a limit of 0, and the strip does not move.
    const float most = std::max(0.0f, content - widthOf(*viewport));
    offset = std::clamp(value, 0.0f, most);
    track->SetTranslate({-offset, 0});
}

} // namespace soma
