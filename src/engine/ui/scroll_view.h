// A viewport onto content that may be larger: scrolled by the wheel, by dragging, or from code. Children added to it
// go into its content element (class "scroll-content"), which the scroll offset moves.
#pragma once

#include "engine/ui/element.h"

namespace soma::ui {

class ScrollView final : public Element {
public:
    // Style pixels per notch of the wheel.
    static constexpr float kWheelStep = 48;
    // A drag released faster than this, in style pixels a second, flies on and slows down.
    static constexpr float kFlingSpeed = 200;

    enum class Mode : std::uint8_t { Vertical, Horizontal };

    ScrollView();
    std::string_view TypeName() const override { return "ScrollView"; }
    Element& ContentContainer() override { return *content; }
    Element& Content() { return *content; }

    Mode ScrollMode() const { return mode; }
    void SetScrollMode(Mode value);
    // In style pixels, from 0 to MaxScrollOffset; set values are clamped.
    Vec2 ScrollOffset() const { return offset; }
    void SetScrollOffset(Vec2 value);
    Vec2 MaxScrollOffset() const;
    // Scrolls as little as it takes to show the element, which lies in the content.
    void ScrollTo(const Element& element);

public:
    bool SetAttribute(std::string_view attribute, std::string_view value) override;

protected:
    bool HandleDefault(Event& event) override;
    Vec2 ChildOffset() const override { return -offset; }
    void OnLayout() override;
    void PaintOverChildren(Canvas& canvas, const PaintInfo& info) override;

private:
    struct Drag {
        int pointerId = 0;
        Vec2 start{};
        Vec2 startOffset{};
        bool moving = false;
        Vec2 lastPosition{};
        Seconds lastTime{};
        Vec2 velocity{};
    };

    void Fling(Vec2 velocity);
    void StopFling();

    std::shared_ptr<Element> content;
    Mode mode = Mode::Vertical;
    Vec2 offset{};
    std::optional<Drag> drag;
    bool takingOver = false;
    Vec2 flingVelocity{};
    Seconds flingTime{};
    ScheduledItem flinging;
};

} // namespace soma::ui
