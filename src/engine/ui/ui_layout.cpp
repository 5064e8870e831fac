// Flex layout through Yoga, then the place of every element in the window, its transform and its bounds.
#include "engine/ui/element_internals.h"
#include "engine/ui/event_dispatch.h"
#include "engine/ui/ui_system.h"

namespace soma::ui {
namespace {

MeasureMode ModeOf(YGMeasureMode mode) {
    switch (mode) {
    case YGMeasureModeExactly:
        return MeasureMode::Exactly;
    case YGMeasureModeAtMost:
        return MeasureMode::AtMost;
    case YGMeasureModeUndefined:
        break;
    }
    return MeasureMode::Undefined;
}

// Yoga calls this for nodes that SyncMeasure gave a measure function. The node's context must be
// its Element.
YGSize MeasureElement(YGNodeConstRef node, float width, YGMeasureMode widthMode, float height,
                      YGMeasureMode heightMode) {
    auto* element = static_cast<Element*>(YGNodeGetContext(node));
    const Vec2 size = LayoutAccess::Measure(*element, width, ModeOf(widthMode), height, ModeOf(heightMode));
    return {size.x, size.y};
}

// Passes a length to the Yoga setter for its unit. Auto has a setter of its own because Yoga has
// no number for it.
template <class Setter, class PercentSetter, class AutoSetter>
void SetLength(YGNodeRef node, Length length, Setter set, PercentSetter setPercent, AutoSetter setAuto) {
    switch (length.unit) {
    case Length::Unit::Auto:
        setAuto(node);
        break;
    case Length::Unit::Pixels:
        set(node, length.value);
        break;
    case Length::Unit::Percent:
        setPercent(node, length.value);
        break;
    }
}

// The same for one edge. Where an edge property has no auto setter, the caller passes null and
// auto clears the value instead.
void SetEdge(YGNodeRef node, YGEdge edge, Length length, void (*set)(YGNodeRef, YGEdge, float),
             void (*setPercent)(YGNodeRef, YGEdge, float), void (*setAuto)(YGNodeRef, YGEdge)) {
    switch (length.unit) {
    case Length::Unit::Auto:
        if (setAuto)
            setAuto(node, edge);
        else
            set(node, edge, YGUndefined);
        break;
    case Length::Unit::Pixels:
        set(node, edge, length.value);
        break;
    case Length::Unit::Percent:
        setPercent(node, edge, length.value);
        break;
    }
}

YGAlign AlignOf(Align align) {
    switch (align) {
    case Align::Auto:
        return YGAlignAuto;
    case Align::FlexStart:
        return YGAlignFlexStart;
    case Align::Center:
        return YGAlignCenter;
    case Align::FlexEnd:
        return YGAlignFlexEnd;
    case Align::Stretch:
        return YGAlignStretch;
    case Align::Baseline:
        return YGAlignBaseline;
    case Align::SpaceBetween:
        return YGAlignSpaceBetween;
    case Align::SpaceAround:
        return YGAlignSpaceAround;
    }
    return YGAlignAuto;
}

YGJustify JustifyOf(Justify justify) {
    switch (justify) {
    case Justify::FlexStart:
        return YGJustifyFlexStart;
    case Justify::Center:
        return YGJustifyCenter;
    case Justify::FlexEnd:
        return YGJustifyFlexEnd;
    case Justify::SpaceBetween:
        return YGJustifySpaceBetween;
    case Justify::SpaceAround:
        return YGJustifySpaceAround;
    case Justify::SpaceEvenly:
        return YGJustifySpaceEvenly;
    }
    return YGJustifyFlexStart;
}

YGFlexDirection DirectionOf(FlexDirection direction) {
    switch (direction) {
    case FlexDirection::Column:
        return YGFlexDirectionColumn;
    case FlexDirection::ColumnReverse:
        return YGFlexDirectionColumnReverse;
    case FlexDirection::Row:
        return YGFlexDirectionRow;
    case FlexDirection::RowReverse:
        return YGFlexDirectionRowReverse;
    }
    return YGFlexDirectionColumn;
}

YGWrap WrapOf(FlexWrap wrap) {
    switch (wrap) {
    case FlexWrap::NoWrap:
        return YGWrapNoWrap;
    case FlexWrap::Wrap:
        return YGWrapWrap;
    case FlexWrap::WrapReverse:
        return YGWrapWrapReverse;
    }
    return YGWrapNoWrap;
}

// An empty rectangle adds nothing. Without these tests, a default one at (0, 0) joined with a box
// at (100, 100) would stretch the result to the window's corner.
Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const Vec2 low = glm::min(a.Min(), b.Min());
    const Vec2 high = glm::max(a.Max(), b.Max());
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Rectangles that only touch count as disjoint and give the empty rectangle, which Union then
// ignores.
Rect Intersection(const Rect& a, const Rect& b) {
    const Vec2 low = glm::max(a.Min(), b.Min());
    const Vec2 high = glm::min(a.Max(), b.Max());
    if (high.x <= low.x || high.y <= low.y)
        return {};
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// All four corners are mapped because a rotation can make any of them the outermost. A 10 by 4 box
// turned by 90 degrees gives bounds 4 wide and 10 high. The limits start reversed so that the
// first corner replaces both.
Rect TransformedBounds(const Affine& map, const Rect& rect) {
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const Vec2 corner : {rect.Min(), Vec2(rect.Max().x, rect.y), rect.Max(), Vec2(rect.x, rect.Max().y)}) {
        const Vec2 point = map.Apply(corner);
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Compared exactly, with no tolerance: however small the difference, it counts as a change and
// leads to a repaint.
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool SameAffine(const Affine& a, const Affine& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

} // namespace

// One configuration for all callers, made on first use. A point scale of 0 turns Yoga's rounding
// off until Layout sets the real scale.
YGConfigRef SharedLayoutConfig() {
    static const YGConfigRef config = [] {
        const YGConfigRef made = YGConfigNew();
        YGConfigSetPointScaleFactor(made, 0);
        return made;
    }();
    return config;
}

// Keeps Yoga's measure function in step with the element. Yoga does not allow one on a node with
// children, so only a leaf that measures itself has it.
void LayoutAccess::SyncMeasure(Element& element) {
    const YGNodeRef node = element.layout->node;
    const bool wanted = element.HasMeasure() && element.children.empty();
    if (wanted != YGNodeHasMeasureFunc(node))
        YGNodeSetMeasureFunc(node, wanted ? MeasureElement : nullptr);
    // Yoga keeps measured sizes and cannot see that the content or font changed, so the node is
    // marked for a new measurement. It accepts the mark only on a node with a measure function,
    // hence the order here.
    if (wanted)
        YGNodeMarkDirty(node);
}

// Fills in the least width only where the style leaves it auto; a width set by the style stays as
// ApplyLayoutStyle wrote it. No automatic minimum clears the value.
void LayoutAccess::SyncAutomaticMinimum(Element& element) {
    if (!element.style.minWidth.IsAuto())
        return;
    const std::optional<float> least = element.AutomaticMinimumWidth();
    YGNodeStyleSetMinWidth(element.layout->node, least.value_or(YGUndefined));
}

// Must run after ApplyLayoutStyle, which resets an auto least width to undefined, and before
// Layout, which uses the result. The list is taken out first, so requests made meanwhile wait for
// the next call. Elements that are gone, unstyled or in another system are skipped, and a
// duplicate request just repeats the work.
void UiSystem::ApplyAutomaticMinimums() {
    for (const Handle<Element>& handle : std::exchange(minimumRequests, {}))
        if (Element* element = handle.Get(); element && element->system == this && element->styled)
            LayoutAccess::SyncAutomaticMinimum(*element);
}

// Copies the resolved style into the element's Yoga node, leaving lengths logical. Each property
// is written every time, defaults included, so nothing from an earlier style remains.
void UiSystem::ApplyLayoutStyle(Element& element) {
    const YGNodeRef node = element.layout->node;
    const ComputedStyle& style = element.style;
    YGNodeStyleSetDisplay(node, style.display == Display::None ? YGDisplayNone : YGDisplayFlex);
    YGNodeStyleSetPositionType(node,
                               style.position == Position::Absolute ? YGPositionTypeAbsolute : YGPositionTypeRelative);
    SetLength(node, style.width, YGNodeStyleSetWidth, YGNodeStyleSetWidthPercent, YGNodeStyleSetWidthAuto);
    SetLength(node, style.height, YGNodeStyleSetHeight, YGNodeStyleSetHeightPercent, YGNodeStyleSetHeightAuto);
    // For least and greatest sizes auto means no limit, which Yoga expresses as an undefined
    // value.
    const auto noAuto = [](auto set) { return [set](YGNodeRef target) { set(target, YGUndefined); }; };
    SetLength(node, style.minWidth, YGNodeStyleSetMinWidth, YGNodeStyleSetMinWidthPercent,
              noAuto(YGNodeStyleSetMinWidth));
    SetLength(node, style.minHeight, YGNodeStyleSetMinHeight, YGNodeStyleSetMinHeightPercent,
              noAuto(YGNodeStyleSetMinHeight));
    SetLength(node, style.maxWidth, YGNodeStyleSetMaxWidth, YGNodeStyleSetMaxWidthPercent,
              noAuto(YGNodeStyleSetMaxWidth));
    SetLength(node, style.maxHeight, YGNodeStyleSetMaxHeight, YGNodeStyleSetMaxHeightPercent,
              noAuto(YGNodeStyleSetMaxHeight));
    SetLength(node, style.flexBasis, YGNodeStyleSetFlexBasis, YGNodeStyleSetFlexBasisPercent,
              YGNodeStyleSetFlexBasisAuto);

    // The arrays below share this order of sides, and one index reads them all, so a change to the
    // order must be made in each.
    constexpr YGEdge kEdges[] = {YGEdgeTop, YGEdgeRight, YGEdgeBottom, YGEdgeLeft};
    const Length insets[] = {style.inset.top, style.inset.right, style.inset.bottom, style.inset.left};
    const Length margins[] = {style.margin.top, style.margin.right, style.margin.bottom, style.margin.left};
    const Length paddings[] = {style.padding.top, style.padding.right, style.padding.bottom, style.padding.left};
    const float borders[] = {style.borderWidth.top, style.borderWidth.right, style.borderWidth.bottom,
                             style.borderWidth.left};
    for (std::size_t side = 0; side < 4; ++side) {
        SetEdge(node, kEdges[side], insets[side], YGNodeStyleSetPosition, YGNodeStyleSetPositionPercent, nullptr);
        SetEdge(node, kEdges[side], margins[side], YGNodeStyleSetMargin, YGNodeStyleSetMarginPercent,
                YGNodeStyleSetMarginAuto);
        // Padding has no auto, so it counts as 0 here.
        SetEdge(node, kEdges[side], paddings[side].IsAuto() ? Length::Px(0) : paddings[side], YGNodeStyleSetPadding,
                YGNodeStyleSetPaddingPercent, nullptr);
        YGNodeStyleSetBorder(node, kEdges[side], borders[side]);
    }

    YGNodeStyleSetFlexDirection(node, DirectionOf(style.flexDirection));
    YGNodeStyleSetFlexWrap(node, WrapOf(style.flexWrap));
    YGNodeStyleSetJustifyContent(node, JustifyOf(style.justifyContent));
    YGNodeStyleSetAlignItems(node, AlignOf(style.alignItems));
    YGNodeStyleSetAlignSelf(node, AlignOf(style.alignSelf));
    YGNodeStyleSetAlignContent(node, AlignOf(style.alignContent));
    YGNodeStyleSetFlexGrow(node, style.flexGrow);
    YGNodeStyleSetFlexShrink(node, style.flexShrink);
    YGNodeStyleSetGap(node, YGGutterRow, style.rowGap);
    YGNodeStyleSetGap(node, YGGutterColumn, style.columnGap);
    YGNodeStyleSetOverflow(node, style.overflow == Overflow::Hidden ? YGOverflowHidden : YGOverflowVisible);
    // Also has a measured leaf measured again, since a style change such as the font may alter its
    // size without altering any Yoga property.
    LayoutAccess::SyncMeasure(element);
    // Its least width hangs on its own style and on the direction it lies in, which is this element's for children.
    minimumRequests.emplace_back(&element);
    for (const auto& child : element.children)
        if (LayoutAccess::HasMeasure(*child))
            minimumRequests.emplace_back(child.get());
}

// Computes one document's flex layout in logical pixels and then places its elements. A window
// 1920 wide at a scale of 1.5 is laid out as 1280.
void UiSystem::Layout(Document& document) {
    Element& root = document.Root();
    const Vec2 window = Vec2(size) / scale;
    const YGNodeRef node = root.layout->node;
    YGNodeStyleSetWidth(node, window.x);
    YGNodeStyleSetHeight(node, window.y);
    // Makes Yoga round to whole physical pixels; at a scale of 1.5 that is steps of 2/3 of a
    // logical one. The configuration is shared, so the scale is set before each calculation.
    YGConfigSetPointScaleFactor(SharedLayoutConfig(), scale);
    YGNodeCalculateLayout(node, window.x, window.y, YGDirectionLTR);
    ++statistics.layouts;
    PlaceElements(root, {0, 0}, Affine{}, false);
}

// Turns Yoga's positions, relative to the parent, into boxes in the window, then works out
// transforms and bounds from the top down. Subtree bounds are gathered on the way back up. The
// parent must be placed first, as its origin and world transform are passed in.
void UiSystem::PlaceElements(Element& element, Vec2 origin, const Affine& parentWorld, bool parentMoved) {
    const YGNodeRef node = element.layout->node;
    const Rect layoutRect{YGNodeLayoutGetLeft(node), YGNodeLayoutGetTop(node), YGNodeLayoutGetWidth(node),
                          YGNodeLayoutGetHeight(node)};
    const bool displayed = element.style.display == Display::Flex;
    // The old values are kept before they are overwritten: they tell whether the element moved and
    // which area it used to cover.
    const Rect oldBox = element.box;
    const Rect oldSubtree = element.subtreeBounds;
    const Affine oldWorld = element.world;
    const bool resized = !SameRect(layoutRect, element.layoutRect);

    element.layoutRect = layoutRect;
    // With an origin of (100, 50) and a Yoga position of (10, 5), the box starts at (110, 55).
    // Transforms are not part of it.
    element.box = {origin.x + layoutRect.x, origin.y + layoutRect.y, layoutRect.width, layoutRect.height};
    ComputedStyle& style = element.style;
    // A percentage in a translation refers to the element's own size, so it can be resolved only
    // now. The target style is resolved against the same size.
    style.translateX = style.translateXLength.Resolve(layoutRect.width);
    style.translateY = style.translateYLength.Resolve(layoutRect.height);
    element.targetStyle.translateX = element.targetStyle.translateXLength.Resolve(layoutRect.width);
    element.targetStyle.translateY = element.targetStyle.translateYLength.Resolve(layoutRect.height);
    const Rect physical{element.box.x * scale, element.box.y * scale, element.box.width * scale,
                        element.box.height * scale};
    const bool transformed =
        style.translateX != 0 || style.translateY != 0 || style.rotate != 0 || style.scaleX != 1 || style.scaleY != 1;
    // Rotation and scale turn about the box's centre, in physical pixels. An element without a
    // transform takes its parent's world transform unchanged.
    element.transform = transformed ? Affine::About(physical.Center(), Vec2(style.translateX, style.translateY) * scale,
                                                    style.rotate, {style.scaleX, style.scaleY})
                                    : Affine{};
    element.world = transformed ? element.transform.Then(parentWorld) : parentWorld;

    // What it paints: its box with the shadows around it, and a pixel for smoothed edges.
    Rect own = physical;
    for (const Shadow& shadow : style.boxShadow) {
        if (shadow.inset)
            continue;
        // How far a shadow extends on each side. With a blur of 8, a spread of 2 and a scale of 2
        // it is 20 physical pixels, so a box of 100 by 40 gets a shadow area of 140 by 80, shifted
        // by the offset. A negative spread counts as 0, which can only make the area too large.
        const float reach = (shadow.blur + std::max(shadow.spread, 0.0f)) * scale;
        own = Union(own, {physical.x + shadow.offsetX * scale - reach, physical.y + shadow.offsetY * scale - reach,
                          physical.width + 2 * reach, physical.height + 2 * reach});
    }
    own = {own.x - 1, own.y - 1, own.width + 2, own.height + 2};
    element.visualBounds = displayed ? TransformedBounds(element.world, own) : Rect{};

    // The first layout always counts as a move, so a new element is painted and reported even if
    // its box equals the default one.
    const bool moved = !element.laidOut || !SameRect(oldBox, element.box) || !SameAffine(oldWorld, element.world);
    element.laidOut = true;
    Rect subtree = element.visualBounds;
    if (displayed) {
        // The offset applies to all children alike, shifting them together without a change to
        // their Yoga positions.
        const Vec2 childOrigin = element.box.Min() + LayoutAccess::ChildOffset(element);
        for (const auto& child : element.children) {
            // Tells the descendants that an ancestor has moved, so that they leave the repainting
            // to it.
            PlaceElements(*child, childOrigin, element.world, parentMoved || moved);
            subtree = Union(subtree, child->subtreeBounds);
        }
        // What is clipped cannot be painted, so overflowing children do not enlarge the area to
        // repaint.
        if (style.overflow == Overflow::Hidden)
            subtree = Intersection(subtree, element.visualBounds);
    } else {
        // An undisplayed element covers nothing, and its children are not visited; they keep their
        // last boxes until it is displayed again.
        subtree = {};
    }
    element.subtreeBounds = subtree;

    // Only the topmost element that moved marks areas, as its subtree bounds take in its
    // descendants. The old area has to be repainted to remove it there, the new one to show it.
    if (moved && !parentMoved) {
        const Document* document = element.OwnerDocument();
        AddDirty(oldSubtree, document);
        AddDirty(subtree, document);
    }
    // Only queued here: running handlers now could change the children being walked. The old box
    // goes along because the element already holds the new one.
    if (resized || moved)
        geometryChanges.emplace_back(&element, oldBox);
}

// Takes the list out before the loop, so changes queued by a handler wait for the next call
// instead of altering the list being read.
void UiSystem::ReportGeometryChanges() {
    // After the whole tree is placed, since handlers may change it.
    for (const auto& [handle, oldBox] : std::exchange(geometryChanges, {})) {
        Element* element = handle.Get();
        // An earlier handler may have removed this element or moved it to another system.
        if (!element || element->system != this)
            continue;
        // The element adapts to its new size first, so handlers of the event find it up to date.
        LayoutAccess::OnLayout(*element);
        if (EventDispatch::HasHandlers(*element, typeid(GeometryChangedEvent))) {
            GeometryChangedEvent event;
            event.oldRect = oldBox;
            event.newRect = element->WorldBound();
            element->Send(event);
        }
    }
}

} // namespace soma::ui
