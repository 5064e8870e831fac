/*
 * Owns the open documents and brings them up to date once a frame, ahead of painting. Each update
 * takes over the window's size and scale, runs due schedules, advances transitions, restyles, lays
 * out, and then marks what must be repainted; the order matters, since each step uses what the
 * earlier ones changed. Documents are kept bottom first, and a closed one is held until the
 * Destruction phase of the loop. Style sheets and images are loaded once and shared from caches.
 */
#include "engine/ui/ui_system.h"

#include "engine/ui/element_internals.h"

namespace soma::ui {

UiSystem::UiSystem(MainLoop& loop, WindowServices& window, const Resources& resources)
    : loop(loop), window(window), resources(resources) {
    connections += loop.On(FramePhase::Ui, [this] { Update(); });
    // Closed documents go when no handler of theirs can still be running.
    connections += loop.On(FramePhase::Destruction, [this] { closing.clear(); });
}

UiSystem::~UiSystem() {
    // First of all, so that the loop cannot call into a system that is being taken apart.
    connections.Clear();
    // Controls that close their pop-ups as they go find nothing left to close.
    shuttingDown = true;
    // The member is emptied before the documents are destroyed, so code that runs as they go does
    // not walk a list in the middle of being cleared.
    auto all = std::exchange(documents, {});
    all.clear();
    closing.clear();
}

// The system keeps ownership; the reference holds until the document is closed and the closing
// list is emptied.
Document& UiSystem::Create(std::string name, int sortOrder) {
    auto document = std::make_shared<Document>(*this, std::move(name), sortOrder);
    document->sequence = ++documentSequence;
    documents.push_back(document);
    SortDocuments();
    layoutNeeded = true;
    return *document;
}

void UiSystem::SortDocuments() {
    // Among equal sort orders the newer document lies on top: (0, 1), (5, 2), (0, 3) becomes (0,
    // 1), (0, 3), (5, 2).
    std::ranges::stable_sort(documents, {},
                             [](const auto& entry) { return std::pair(entry->SortOrder(), entry->sequence); });
    repaintAll = true;
}

Document& UiSystem::Open(std::string_view path, int sortOrder) {
    const auto xml = resources.LoadText(path);
    if (!xml)
        throw std::runtime_error(fmt::format("there is no such document \"{}\"", path));
    Document& document = Create(std::string(path), sortOrder);
    try {
        document.Load(*xml, path);
    } catch (...) {
        // A document that fails to load does not stay in the list half built. The reference may be
        // dangling after this, so nothing may use it before the rethrow.
        std::erase_if(documents, [&](const auto& entry) { return entry.get() == &document; });
        throw;
    }
    return document;
}

void UiSystem::Close(Document& document) {
    if (shuttingDown)
        return;
    const auto found = std::ranges::find(documents, &document, &std::shared_ptr<Document>::get);
    // Not in the list, for instance because it was closed before; closing twice does nothing.
    if (found == documents.end())
        return;
    document.SetVisible(false);
    if (tooltipDocument == &document)
        tooltipDocument = nullptr;
    // Has to come before the erase, which invalidates the iterator and could otherwise destroy the
    // document while one of its own handlers is still running.
    closing.push_back(*found);
    documents.erase(found);
}

std::vector<Document*> UiSystem::Documents() const {
    std::vector<Document*> all;
    for (const auto& document : documents)
        all.push_back(document.get());
    return all;
}

std::vector<Document*> UiSystem::VisibleDocumentsTopFirst() const {
    std::vector<Document*> visible;
    for (const auto& document : documents | std::views::reverse)
        if (document->IsVisible())
            visible.push_back(document.get());
    return visible;
}

Document* UiSystem::TopDocument() const {
    for (Document* document : VisibleDocumentsTopFirst())
        if (document != tooltipDocument)
            return document;
    return nullptr;
}

// A sheet that is missing or fails to parse throws and is not cached, so the next call reads it
// again.
std::shared_ptr<const StyleSheet> UiSystem::LoadStyleSheet(std::string_view path) {
    if (const auto found = sheetCache.find(path); found != sheetCache.end())
        return found->second;
    const auto text = resources.LoadText(path);
    if (!text)
        throw std::runtime_error(fmt::format("there is no such style sheet \"{}\"", path));
    auto sheet = StyleSheet::Parse(*text, std::string(path));
    sheetCache.emplace(std::string(path), sheet);
    return sheet;
}

const Image* UiSystem::LoadImage(std::string_view path) {
    auto found = imageCache.find(path);
    if (found == imageCache.end()) {
        std::optional<Image> image;
        try {
            image = resources.LoadImage(path);
            if (!image)
                LogWarning("There is no image {}", path);
        } catch (const std::exception& failure) {
            LogWarning("The image {} cannot be read: {}", path, failure.what());
        }
        // A failure is cached too, as an empty entry: the warning comes once, and later calls
        // return null without trying to load again.
        found = imageCache.emplace(std::string(path), std::move(image)).first;
    }
    return found->second ? &*found->second : nullptr;
}

bool UiSystem::IsTextFieldFocused() const {
    const Element* element = focused.Get();
    return element && element->TypeName() == "TextField";
}

void UiSystem::InvalidateAll() {
    repaintAll = true;
}

void UiSystem::Update() {
    const glm::ivec2 windowSize = window.PixelSize();
    // A scale of zero or less counts as 1.
    const float windowScale = window.DisplayScale() > 0 ? window.DisplayScale() : 1;
    if (windowSize != size || windowScale != scale) {
        const bool rescaled = windowScale != scale;
        size = windowSize;
        scale = windowScale;
        layoutNeeded = true;
        repaintAll = true;
        // What the tooltip pointed at has moved; it comes again once the pointer rests anew.
        HideTooltip();
        tooltipOwner = nullptr;
        // Text is laid out anew at another scale.
        if (rescaled)
            for (const auto& document : documents)
                document->Root().MarkRestyle(true);
    }

    // Before styling and layout, so that what the actions change shows in this frame.
    RunSchedules(false);
    AdvanceTransitions();
    // The copy shares ownership, so documents may be opened or closed during the loop. Hidden ones
    // are skipped and keep their marks until they are shown.
    for (const auto documentsNow = documents; const auto& document : documentsNow)
        if (document->IsVisible())
            Restyle(*document);
    if (layoutNeeded) {
        // Reset before the layout runs, so that a request made during it survives to the next
        // frame.
        layoutNeeded = false;
        ApplyAutomaticMinimums();
        for (const auto documentsNow = documents; const auto& document : documentsNow)
            if (document->IsVisible())
                Layout(*document);
        ReportGeometryChanges();
    }
    // Comes after layout, when subtreeBounds holds the new place; StyleChanged has already marked
    // the old one.
    for (const Handle<Element>& element : std::exchange(repaintRequests, {}))
        if (element && element->system == this && element->IsDisplayed())
            AddDirty(element->subtreeBounds, element->OwnerDocument());
    RunSchedules(true);
    UpdateTooltip();
}

// Called twice a frame. Timed items run in the pass before layout; the first run of an item
// without delay comes in the pass after it. Such an item created between the two passes is not
// armed yet and waits for the next frame.
void UiSystem::RunSchedules(bool afterLayout) {
    const Seconds now = Now();
    for (const auto items = schedules; const auto& weak : items) {
        // Held for the run: the action may destroy its own item, or its element.
        const std::shared_ptr<ScheduledState> item = weak.lock();
        if (!item)
            continue;
        const Element* element = item->element.Get();
        if (item->finished || item->paused || !element || element->system != this || !item->action)
            continue;
        // The delay counts from the first pass that finds the item ready to run, not from its
        // creation.
        if (!item->due)
            item->due = now + item->delay;
        bool run = false;
        if (!item->started && item->delay == Seconds(0)) {
            // The first run of a delay of 0 comes after the layout of the frame it was armed in.
            if (!afterLayout) {
                item->armed = true;
                continue;
            }
            run = item->armed;
        } else {
            run = !afterLayout && now >= *item->due;
        }
        if (!run)
            continue;
        item->started = true;
        // Counted from the actual run, so a late frame shifts later runs instead of bunching them:
        // with an interval of 1 s, a run due at 5.0 that happens at 5.3 is next due at 6.3.
        if (item->interval)
            item->due = now + *item->interval;
        else
            item->finished = true;
        // Moved out so that the function is not destroyed while it runs, should the action replace
        // or clear it. The item's state is set before the call, so that a cancellation made by the
        // action is not overwritten.
        std::function<void()> action = std::move(item->action);
        item->action = nullptr;
        CallAndLogFailure(action);
        // Kept for the next run unless it was cancelled meanwhile.
        if (!item->finished && item->element)
            item->action = std::move(action);
    }
    std::erase_if(schedules, [this](const auto& weak) {
        const auto item = weak.lock();
        const bool drop = !item || item->finished || !item->element;
        if (item && drop && item->listedIn == this)
            item->listedIn = nullptr;
        return drop;
    });
}

// Drops each reference the system holds into the leaving subtree: focus, hover, tooltip, captures
// and presses. It reads element.parent, so the element must still be linked to its parent for the
// hover to pass on.
void UiSystem::ElementDetached(Element& element) {
    if (Element* focus = focused.Get(); focus && element.Contains(*focus))
        SetFocus(nullptr);
    if (Element* hover = hovered.Get(); hover && element.Contains(*hover)) {
        for (const Handle<Element>& chained : hoverChain)
            if (chained && element.Contains(*chained))
                chained->SetState(PseudoState::Hover, false);
        hovered = element.parent;
    }
    if (Element* owner = tooltipOwner.Get(); owner && element.Contains(*owner))
        HideTooltip();
    for (auto& [id, pointer] : pointers) {
        if (Element* capture = pointer.capture.Get(); capture && element.Contains(*capture))
            pointer.capture = nullptr;
        if (Element* pressed = pointer.pressed.Get(); pressed && element.Contains(*pressed)) {
            // Goes up beyond the detached element, since ancestors that stay in the tree were
            // pressed along with it.
            for (Element* chained = pressed; chained; chained = chained->parent)
                chained->SetState(PseudoState::Active, false);
            pointer.pressed = nullptr;
        }
    }
    if (element.laidOut)
        AddDirty(element.subtreeBounds, element.OwnerDocument());
}

} // namespace soma::ui
