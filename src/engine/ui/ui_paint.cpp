// Painting what changed: the areas that changed since the last picture are cleared and everything that reaches into
// them is painted again, bottom document first.
#include "engine/ui/element_internals.h"
#include "engine/ui/ui_system.h"

namespace soma::ui {
namespace {

// More areas than this are merged, since each costs a pass over the tree.
constexpr std::size_t kMostAreas = 6;

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.Max().x && b.x < a.Max().x && a.y < b.Max().y && b.y < a.Max().y;
}

Rect Union(const Rect& a, const Rect& b) {
    const Vec2 low = glm::min(a.Min(), b.Min());
    const Vec2 high = glm::max(a.Max(), b.Max());
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

float Area(const Rect& rect) {
    return rect.width * rect.height;
}

PixelRect ToPixels(const Rect& rect, glm::ivec2 size) {
    const int left = std::clamp(static_cast<int>(std::floor(rect.x)), 0, size.x);
    const int top = std::clamp(static_cast<int>(std::floor(rect.y)), 0, size.y);
    const int right = std::clamp(static_cast<int>(std::ceil(rect.Max().x)), 0, size.x);
    const int bottom = std::clamp(static_cast<int>(std::ceil(rect.Max().y)), 0, size.y);
    return {left, top, right - left, bottom - top};
}

// Merges areas that overlap, or that would waste little as one, until few are left.
std::vector<Rect> Merged(std::vector<Rect> areas) {
    bool merging = true;
    while (merging) {
        merging = false;
        for (std::size_t i = 0; i < areas.size() && !merging; ++i)
            for (std::size_t j = i + 1; j < areas.size() && !merging; ++j) {
                const Rect joined = Union(areas[i], areas[j]);
                if (Overlaps(areas[i], areas[j]) || Area(joined) <= 1.25f * (Area(areas[i]) + Area(areas[j]))) {
                    areas[i] = joined;
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merging = true;
                }
            }
    }
    while (areas.size() > kMostAreas) {
        std::size_t bestI = 0, bestJ = 1;
        float bestWaste = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size(); ++j) {
                const float waste = Area(Union(areas[i], areas[j])) - Area(areas[i]) - Area(areas[j]);
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        areas[bestI] = Union(areas[bestI], areas[bestJ]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
    return areas;
}

} // namespace

std::shared_ptr<const TextLayout> UiSystem::LayoutText(const std::string& text, const ComputedStyle& style,
                                                       const TextOptions& options) {
    std::string key =
        fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{},{},{},{}|{}|{}|{}|", options.rich, options.password,
                    options.wrapWidth ? std::round(*options.wrapWidth * 100) : -1, options.maxLines, options.scale,
                    style.fontFamily, style.fontSize, static_cast<int>(style.fontWeight),
                    static_cast<int>(style.fontStyle), style.lineHeight, style.letterSpacing,
                    static_cast<int>(style.textAlign), style.color.r, style.color.g, style.color.b, style.color.a,
                    static_cast<int>(style.whiteSpace), static_cast<int>(style.textOverflow), style.lineClamp);
    key += text;
    if (const auto found = layoutIndex.find(key); found != layoutIndex.end()) {
        layoutCache.splice(layoutCache.begin(), layoutCache, found->second);
        return found->second->second;
    }
    ++statistics.textLayouts;
    auto layout = std::make_shared<const TextLayout>(text, style, options);
    layoutCache.emplace_front(std::move(key), layout);
    layoutIndex.emplace(layoutCache.front().first, layoutCache.begin());
    if (layoutCache.size() > kCachedLayouts) {
        layoutIndex.erase(layoutCache.back().first);
        layoutCache.pop_back();
    }
    return layout;
}

void UiSystem::AddDirty(Rect physical, const Document* from) {
    if (physical.width > 0 && physical.height > 0 && std::isfinite(physical.x) && std::isfinite(physical.y))
        dirty.push_back({physical, from});
}

OverlayFrame UiSystem::Paint() {
    // Resizing keeps the canvas's decoded images and blurred shadows.
    if (!canvas) {
        canvas = std::make_unique<Canvas>(glm::max(size, glm::ivec2(1)), &resources);
        repaintAll = true;
    } else if (canvas->Size() != glm::max(size, glm::ivec2(1))) {
        canvas->Resize(size);
        repaintAll = true;
    }
    OverlayFrame frame{.pixels = canvas->Pixels(), .size = canvas->Size()};
    // What lies under a document that covers the window opaquely cannot show, as a screen that fades out under the one
    // that opens over it.
    const auto covering =
        std::ranges::find_if(documents | std::views::reverse, [](const auto& document) { return Covers(*document); });
    const auto firstShown = covering == documents.rend() ? documents.begin() : std::prev(covering.base());
    const Document* coveringNow = covering == documents.rend() ? nullptr : covering->get();
    std::vector<Rect> areas;
    if (repaintAll) {
        areas = {Rect{0, 0, static_cast<float>(canvas->Size().x), static_cast<float>(canvas->Size().y)}};
    } else {
        // Once the covering document is on the canvas whole, what changes under it need not be painted: a screen that
        // faded out under the loading page had the whole window painted again in every frame of a load.
        const auto beneath = coveringNow && coveringNow == coveredLastPaint
                                 ? std::ranges::subrange(documents.begin(), firstShown)
                                 : std::ranges::subrange(documents.begin(), documents.begin());
        const auto hidden = [&](const Document* from) {
            return from &&
                   std::ranges::any_of(beneath, [from](const auto& document) { return document.get() == from; });
        };
        const Rect window{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        for (const auto& [area, from] : dirty)
            if (Overlaps(area, window) && !hidden(from))
                areas.push_back(area);
        areas = Merged(std::move(areas));
    }
    repaintAll = false;
    dirty.clear();
    for (const Rect& area : areas)
        if (const PixelRect pixels = ToPixels(area, canvas->Size()); pixels.width > 0 && pixels.height > 0)
            frame.changed.push_back(pixels);
    if (frame.changed.empty()) {
        frame.hidesScene = HidesScene();
        return frame;
    }
    coveredLastPaint = coveringNow;

    // Painted exactly on whole pixels, so that what is not repainted meets what is.
    areas.clear();
    for (const PixelRect& pixels : frame.changed) {
        areas.push_back({static_cast<float>(pixels.x), static_cast<float>(pixels.y), static_cast<float>(pixels.width),
                         static_cast<float>(pixels.height)});
        statistics.repaintedPixels += static_cast<std::uint64_t>(pixels.width) * pixels.height;
    }
    ++statistics.paints;
    canvas->BeginRepaint(frame.changed);
    for (const auto& document : std::ranges::subrange(firstShown, documents.end())) {
        if (!document->IsVisible() || document->Opacity() <= 0 || !document->Root().laidOut)
            continue;
        // What lies on nothing painted yet is faded where it was painted, without a layer, which for a screen fading in
        // took a window's worth of memory in each frame of its fade.
        const bool faded = document->Opacity() < 1, layered = faded && canvas->PaintedAnything();
        if (layered)
            canvas->PushOpacity(document->Opacity(), document->Root().subtreeBounds);
        PaintElement(*canvas, document->Root(), areas);
        if (layered)
            canvas->PopOpacity();
        else if (faded)
            canvas->FadePainted(document->Opacity());
    }
    canvas->EndRepaint();
    frame.pixels = canvas->Pixels();
    frame.hidesScene = HidesScene();
    return frame;
}

void UiSystem::PaintElement(Canvas& target, Element& element, std::span<const Rect> areas) {
    const ComputedStyle& style = element.style;
    if (style.display == Display::None || style.opacity <= 0 || !element.laidOut)
        return;
    if (std::ranges::none_of(areas, [&](const Rect& area) { return Overlaps(area, element.subtreeBounds); }))
        return;
    ++statistics.paintedElements;
    target.Save();
    if (!element.transform.IsIdentity())
        target.Transform(element.transform);
    const bool faded = style.opacity < 1, layered = faded && target.PaintedAnything();
    if (layered)
        target.PushOpacity(style.opacity, element.subtreeBounds);
    const Rect box{element.box.x * scale, element.box.y * scale, element.box.width * scale, element.box.height * scale};
    const PaintInfo info{.box = box, .scale = scale, .now = Now()};
    const bool visible = style.visibility == Visibility::Visible;
    if (visible) {
        target.PaintBox(box, style, scale);
        LayoutAccess::PaintContent(element, target, info);
    }
    if (!element.children.empty()) {
        target.Save();
        if (style.overflow == Overflow::Hidden) {
            const Corners& r = style.borderRadius;
            target.ClipRoundedRect(
                box, {r.topLeft * scale, r.topRight * scale, r.bottomRight * scale, r.bottomLeft * scale});
        }
        for (const auto& child : element.children)
            PaintElement(target, *child, areas);
        target.Restore();
    }
    if (visible)
        LayoutAccess::PaintOverChildren(element, target, info);
    if (layered)
        target.PopOpacity();
    else if (faded)
        target.FadePainted(style.opacity);
    target.Restore();
}

bool UiSystem::HidesScene() const {
    return std::ranges::any_of(documents, [](const auto& document) { return Covers(*document); });
}

bool UiSystem::Covers(const Document& document) {
    // A visible, opaque document whose root paints the whole window in an opaque colour.
    const Element& root = document.Root();
    return document.IsVisible() && document.Opacity() >= 1 && root.laidOut && root.style.display == Display::Flex &&
           root.style.opacity >= 1 && root.style.backgroundColor.a >= 1 && root.transform.IsIdentity();
}

} // namespace soma::ui
