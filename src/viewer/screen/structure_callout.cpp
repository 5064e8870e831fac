/*
 * Builds the callout card and keeps it beside its target. Attach makes the hidden card and its
 * labels, SetContent stores the target and writes the texts, and SetActive permits the card to
 * show. PlaceOnScreen then takes the target's bounds, has Place choose an anchor and a side in the
 * world, projects the anchor and sets the card's left and top. The card shows only once it is both
 * active and placed, so SetActive(true) alone does not reveal it at a stale position.
 */
#include "viewer/screen/structure_callout.h"

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/text/text.h"
#include "engine/ui/label.h"

#include <cmath>

namespace soma {
namespace {

constexpr float kDirectionFloor = 0.00001f;

// The floor avoids dividing by a length near zero; a zero result simply drops the direction's
// share from the sums that use it.
Vec3 NormalizedOrZero(Vec3 vector) {
    const float length = glm::length(vector);
    return length < kDirectionFloor ? Vec3(0) : vector / length;
}

// The half-size of the box along a direction.
float ExtentAlong(Vec3 direction, Vec3 extents) {
    // Absolute values make the result the same for both senses of the direction: (0.6, 0.8, 0)
    // with extents (1, 2, 3) gives 0.6 + 1.6 = 2.2.
    const Vec3 unit = NormalizedOrZero(direction);
    return std::abs(unit.x) * extents.x + std::abs(unit.y) * extents.y + std::abs(unit.z) * extents.z;
}

} // namespace

std::string StructureCallout::ShortStructureName(std::string_view identifier) {
    if (text::IsBlank(identifier))
        return {};
    const std::size_t separator = identifier.find('_');
    // "12_left_rib" gives "left_rib", as only the first separator counts. "rib_" has nothing after
    // it and stays whole.
    if (separator != std::string_view::npos && separator + 1 < identifier.size())
        return std::string(text::Trim(identifier.substr(separator + 1)));
    return std::string(text::Trim(identifier));
}

std::string StructureCallout::FlattenText(std::string_view input) {
    if (text::IsBlank(input))
        return {};
    std::string flat;
    flat.reserve(input.size());
    for (std::size_t index = 0; index < input.size(); ++index) {
        const char character = input[index];
        if (character == '\r' && index + 1 < input.size() && input[index + 1] == '\n')
            continue; // The pair counts as one break.
        flat += character == '\n' || character == '\r' ? ' ' : character;
    }
    // Collapsing comes after the breaks have turned into spaces, so blank lines shrink too:
    // "a\r\n\nb" becomes "a  b" and then "a b".
    std::string single;
    single.reserve(flat.size());
    for (const char character : text::Trim(flat))
        if (character != ' ' || single.empty() || single.back() != ' ')
            single += character;
    return single;
}

std::optional<Bounds> StructureCallout::TryGetStructureBounds(const SceneObject* target) {
    if (!target)
        return std::nullopt;
    std::optional<Bounds> total;
    for (const Renderer* renderer : const_cast<SceneObject*>(target)->GetComponentsInChildren<Renderer>())
        if (renderer->IsActiveAndEnabled())
            Encapsulate(total, renderer->WorldBounds());
    // Without an active renderer there is no box to join, so a small one around the position still
    // gives the callout a place.
    if (total)
        return total;
    return Bounds::FromCenter(target->Position(), Vec3(kFallbackSize));
}

CalloutPlacement StructureCallout::Place(const Camera& camera, const Bounds& bounds) {
    const SceneObject& eye = camera.Owner();
    const Vec3 centre = bounds.Center();
    const Vec3 extents = bounds.Extents();
    const Vec3 position = eye.Position();
    const Vec3 toCamera = NormalizedOrZero(position - centre);
    const Vec3 right = eye.Right();
    const Vec3 up = eye.Up();
    // A centre at 0.6 of the view's width puts the card on the left, one at 0.5 on the right.
    const int side = camera.WorldToViewportPoint(centre).x > kSideThreshold ? -1 : 1;
    // A first scale, measured to the centre because the anchor is not known yet. At distance 4 it
    // is 0.0022, which makes halfHeight 0.242; the clamp holds it steady when very near or far.
    const float k = std::clamp(kScalePerDistance * glm::distance(position, centre), kMinimumScale, kMaximumScale);
    const float halfHeight = k * kHeight * 0.5f;
    const float rightExtent = std::max(kExtentFloor, ExtentAlong(right, extents));
    // The gap grows with the card and with the structure's width: halfHeight 0.242 and rightExtent
    // 0.1 give 0.0194 + 0.08, about 0.099.
    const float gap = std::max(0.08f * halfHeight, 0.012f) + 0.8f * rightExtent;
    Vec3 anchor = centre + right * static_cast<float>(side) * gap;
    const float upExtent = 0.2f * std::max(kExtentFloor, ExtentAlong(up, extents));
    anchor += up * std::min(upExtent, 0.55f * halfHeight);
    // Brings the anchor slightly towards the camera, by 0.015 to 0.08 world units.
    anchor += toCamera * std::clamp(0.025f * glm::length(extents), 0.015f, 0.08f);
    // Measured again, since the anchor now lies at another distance than the centre.
    const float scale = std::clamp(kScalePerDistance * glm::distance(position, anchor), kMinimumScale, kMaximumScale);
    return {anchor, side, scale};
}

void StructureCallout::Attach(ui::Element& host) {
    // A card that still exists is kept, so repeated calls add no further labels.
    if (card)
        return;
    ui::Element* existing = host.Find(kElementName);
    ui::Element& made = existing ? *existing : host.Add<ui::Element>();
    made.SetName(std::string(kElementName));
    made.AddClass("structure-callout");
    // The card and its labels ignore picking, so they do not take presses meant for the model
    // behind them.
    made.SetPicking(ui::PickingMode::Ignore);
    made.SetDisplayed(false);
    const auto addLabel = [&made](std::string_view className) {
        auto& label = made.Add<ui::Label>();
        label.AddClass(className);
        label.SetPicking(ui::PickingMode::Ignore);
        return Handle<ui::Label>(&label);
    };
    titleLabel = addLabel("callout-title");
    subtitleLabel = addLabel("callout-subtitle");
    bodyLabel = addLabel("callout-body");
    card = Handle<ui::Element>(&made);
    // Applies a width that was set before there was a card.
    SetWidth(width);
}

ui::Element* StructureCallout::Card() const {
    return card.Get();
}

void StructureCallout::SetContent(std::string newTitle, std::string newSubtitle, std::string newBody,
                                  Handle<SceneObject> newTarget) {
    target = std::move(newTarget);
    title = std::move(newTitle);
    subtitle = std::move(newSubtitle);
    body = std::move(newBody);
    Write();
}

void StructureCallout::Write() {
    const std::array<std::pair<ui::Label*, const std::string*>, 3> lines{
        {{titleLabel.Get(), &title}, {subtitleLabel.Get(), &subtitle}, {bodyLabel.Get(), &body}}};
    // Labels are null before Attach and are skipped; an empty line is hidden rather than shown
    // blank.
    for (const auto& [label, value] : lines)
        if (label) {
            label->SetText(*value);
            label->SetDisplayed(!value->empty());
        }
}

void StructureCallout::SetActive(bool value) {
    active = value;
    // Forgetting the placement keeps the next activation hidden until PlaceOnScreen has placed the
    // card anew.
    if (!value)
        placement.reset();
    if (ui::Element* element = card.Get())
        element->SetDisplayed(value && placement.has_value());
}

void StructureCallout::SetWidth(float value) {
    width = value;
    if (ui::Element* element = card.Get())
        element->SetInlineStyle("max-width", fmt::format("{}px", value));
}

void StructureCallout::PlaceOnScreen(const Camera* camera, Vec2 windowPixels, float scale) {
    ui::Element* element = card.Get();
    if (!element || !active)
        return;
    const std::optional<Bounds> bounds = TryGetStructureBounds(target.Get());
    if (!camera || !target || !bounds) {
        // This switches the callout off, not just out of sight: it stays hidden until
        // SetActive(true) is called again.
        SetActive(false);
        return;
    }
    placement = Place(*camera, *bounds);
    // Window pixels from the bottom left, through the camera's share of the window.
    const Vec3 shares = camera->WorldToViewportPoint(placement->anchor);
    const Rect part = camera->ViewportRect();
    const Vec3 screen{(part.x + shares.x * part.width) * windowPixels.x,
                      (part.y + shares.y * part.height) * windowPixels.y, shares.z};
    if (screen.z <= 0) {
        // Behind the camera: nothing to point at until the camera turns back.
        element->SetDisplayed(false);
        // The callout stays active here, so a later call shows it again by itself.
        return;
    }
    const float safeScale = scale > 0 ? scale : 1;
    // Changes to style pixels measured from the top: in a window 800 high at scale 2, the point
    // (750, 200) becomes (375, 300).
    const Vec2 point{screen.x / safeScale, (windowPixels.y - screen.y) / safeScale};
    // Before the first layout the sizes are NaN; a height of 0 and the width limit stand in for
    // them.
    const float cardHeight = std::isnan(element->LayoutRect().height) ? 0 : element->LayoutRect().height;
    const float cardWidth = std::isnan(element->LayoutRect().width) ? width : element->LayoutRect().width;
    // On the left side the card's right edge meets the anchor: 375 less a width of 259 gives 116.
    const float left = placement->side > 0 ? point.x : point.x - cardWidth;
    element->SetInlineStyle("left", fmt::format("{:.1f}px", left));
    element->SetInlineStyle("top", fmt::format("{:.1f}px", point.y - cardHeight * 0.5f));
    element->SetDisplayed(true);
}

} // namespace soma
