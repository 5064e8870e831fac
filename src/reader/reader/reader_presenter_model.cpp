// The reader's model: the structures an item names loaded in place of the model there, the current key, the camera
// framed on them, and the part of the screen the sheet keeps from the model.
#include "content/library/lesson_markup.h"
#include "engine/core/waits.h"
#include "engine/render/renderers.h"
#include "engine/scene/scene.h"
#include "engine/text/text.h"
#include "reader/reader/reader_presenter.h"
#include "viewer/viewer_context.h"

namespace soma {

std::vector<std::string> ReaderPresenter::PartPatternsFor(std::span<const std::string> list,
                                                          IPartGroupResolver& groups) {
    const std::vector<std::string> patterns = markup::SplitMemberLists(list);
    if (patterns.empty())
        return {};
    std::vector<std::string> resolved = groups.ResolvePatterns(patterns);
    const bool exclusion =
        std::ranges::any_of(patterns, [](const std::string& pattern) { return markup::StartsWithExclusion(pattern); });
    const bool marker = std::ranges::any_of(
        patterns, [](const std::string& pattern) { return pattern.find(markup::kPatternMarker) != std::string::npos; });
    if (resolved.empty() && marker)
        return {};
    if (!resolved.empty() || exclusion)
        return resolved;
    return patterns;
}

std::string ReaderPresenter::GroupKeyOf(std::span<const std::string> names, const IStructureCatalog& structures) {
    OrderedSet<std::string, IgnoreCase> found;
    for (const std::string& name : names)
        if (const StructureRecord* record = structures.Find(name))
            for (const std::string& group : text::SplitTrimmed(record->kinds, ','))
                if (!group.empty())
                    found.Add(text::ToLower(group));
    return found.size() == 1 ? *found.begin() : std::string(kDefaultGroupKey);
}

Task<> ReaderPresenter::LoadModelAsync(ContentItem item, CancellationToken token) {
    std::vector<std::string> names = PartPatternsFor(item.partPatterns, groups);
    // A name the body does not have would fail the whole load: the others are shown without it.
    if (std::ranges::any_of(names, [&](const std::string& name) { return structures.Find(name) != nullptr; }))
        std::erase_if(names, [&](const std::string& name) {
            const bool unknown = structures.Find(name) == nullptr;
            if (unknown)
                log.Warning("The item '{}' names '{}', which the body does not have", item.id, name);
            return unknown;
        });
    // An item that names nothing leaves the model as it is.
    if (names.empty())
        co_return;
    ClearModel();
    ICurrentModelKey& key = viewer.Model().ModelKey();
    key.SetShortKey(GroupKeyOf(names, structures));
    co_await viewer.Loading().Loader().AddKeysAsync(names, {}, token);
    token.ThrowIfCancelled();
    viewer.Camera().PivotProvider().ClearPivotOverride();
    viewer.Camera().Controller().ResetView();
    viewer.Camera().Controller().RefreshPivot();
    viewer.Focus().Framing().FrameAll();
    log.Info("The reader loaded '{}': {} names, {} parts, {} shown", item.id, names.size(), CountModelChildren(),
             CountShownRenderers());
}

Task<> ReaderPresenter::AfterShowAsync(CancellationToken token) {
    // Once the sheet has its size, the camera frames the model in the rest of the screen.
    co_await NextFrame(token);
    co_await NextFrame(token);
    ApplyViewInsets();
    viewer.Camera().Controller().RefreshPivot();
    viewer.Focus().Framing().FrameAll();
}

void ReaderPresenter::ApplyViewInsets() {
    IFramingService& framing = viewer.Focus().Framing();
    framing.SetViewportInsets(view.GetSideCover(), view.GetBottomCover());
    framing.SetInsets(0, 0);
}

void ReaderPresenter::ClearViewInsets() {
    IFramingService& framing = viewer.Focus().Framing();
    framing.SetViewportInsets(0, 0);
    framing.SetInsets(0, 0);
}

void ReaderPresenter::ClearModel() {
    IModelScene& scene = viewer.Model().Scene();
    SceneObject* root = scene.Root();
    if (!root)
        return;
    for (SceneObject* child : root->Children()) {
        child->SetParent(nullptr, KeepPose::Local);
        child->Destroy();
    }
    scene.Parts().Clear();
    // The key goes with the model, so that nothing takes the empty scene for it.
    viewer.Model().ModelKey().SetKey("");
}

int ReaderPresenter::CountModelChildren() const {
    const SceneObject* root = viewer.Model().Scene().Root();
    return root ? static_cast<int>(root->ChildCount()) : 0;
}

int ReaderPresenter::CountShownRenderers() const {
    SceneObject* root = viewer.Model().Scene().Root();
    if (!root)
        return 0;
    const std::vector<Renderer*> renderers = root->GetComponentsInChildren<Renderer>(Inactive::Include);
    return static_cast<int>(std::ranges::count_if(renderers, [](const Renderer* renderer) {
        return renderer->IsEnabled() && renderer->Owner().IsActiveInHierarchy();
    }));
}

} // namespace soma
