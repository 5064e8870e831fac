// The user interface: documents stacked over the 3D view, their style, layout, painting and input. Main thread only.
// It does its work in the frame's UI phase and paints when the compositor asks, touching only what changed; an idle
// frame costs nothing.
#pragma once

#include "engine/core/main_loop.h"
#include "engine/io/resources.h"
#include "engine/render/overlay.h"
#include "engine/ui/document.h"
#include "engine/ui/paint/text_layout.h"

#include <list>

namespace soma::ui {

// Counts of the work done since the system was made, for tests and benchmarks.
struct UiStatistics {
    std::uint64_t restyled = 0;
    std::uint64_t layouts = 0;
    std::uint64_t paints = 0;
    std::uint64_t paintedElements = 0;
    std::uint64_t repaintedPixels = 0;
    std::uint64_t textLayouts = 0; // Texts shaped and laid out, the dearest step of all.
};

class UiSystem final : public Overlay, public UiInput {
public:
    // How long the pointer rests on an element before its tooltip shows.
    static constexpr Seconds kTooltipDelay{0.6};
    // How far a press moves before a scroll view takes it as a drag, in style pixels.
    static constexpr float kDragThreshold = 8;

    UiSystem(MainLoop& loop, WindowServices& window, const Resources& resources);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;

    // Reads a document from the resources. Throws UiFileError for a fault in it or in what it includes, and
    // std::runtime_error when there is no such document.
    Document& Open(std::string_view path, int sortOrder = 0);
    // An empty document, to be filled from code.
    Document& Create(std::string name, int sortOrder = 0);
    // Destroys the document at the end of the frame; until then it is hidden.
    void Close(Document& document);
    // Bottom first.
    std::vector<Document*> Documents() const;

    // Sheets are parsed once and shared. Throws UiFileError, or when there is no such resource.
    std::shared_ptr<const StyleSheet> LoadStyleSheet(std::string_view path);
    // Decoded once; null when there is no such image.
    const Image* LoadImage(std::string_view path);
    const Resources& GetResources() const { return resources; }
    WindowServices& Window() const { return window; }
    float Scale() const { return scale; }
    Seconds Now() const { return loop.GetClock().Now(); }

    // Text laid out once for all elements that show it alike: a list built again shapes none of its texts anew.
    std::shared_ptr<const TextLayout> LayoutText(const std::string& text, const ComputedStyle& style,
                                                 const TextOptions& options);

    Element* FocusedElement() const { return focused.Get(); }
    // Gives a pointer's gesture to the element, as a scroll view takes a drag: what was pressed gets a cancel and no
    // click, and the element captures the pointer.
    void TakeOverPointer(int pointerId, Element& element);
    // The topmost element that takes the pointer at a window position in physical pixels.
    Element* ElementAt(Vec2 position) const;

    // Runs due scheduled actions and transitions, restyles and lays out what changed. The UI phase calls it.
    void Update();
    // Has the next Paint draw everything.
    void InvalidateAll();
    const UiStatistics& Statistics() const { return statistics; }

    OverlayFrame Paint() override;
    bool HidesScene() const override;
    void HandleInput(const InputEvent& event) override;
    bool IsOverUi(Vec2 position) const override { return ElementAt(position) != nullptr; }
    bool IsTextFieldFocused() const override;

private:
    friend class Element;
    friend class Document;
    friend class DropDown;

    struct PointerState {
        Handle<Element> pressed;
        Handle<Element> capture;
        Vec2 position{};
        bool down = false;
    };

    // Style.
    void Restyle(Document& document);
    void RestyleElement(Element& element, const Document& document, bool force);
    void StartTransitions(Element& element, const ComputedStyle& before);
    void AdvanceTransitions();
    bool ApplyTransitions(Element& element);
    void StyleChanged(Element& element, const ComputedStyle& before);

    // Layout.
    void Layout(Document& document);
    void PlaceElements(Element& element, Vec2 origin, const Affine& parentWorld, bool parentMoved);
    void ApplyLayoutStyle(Element& element);
    void ApplyAutomaticMinimums();
    void ReportGeometryChanges();

    // Painting.
    // An area to paint again, and the document whose change it is, when that is known.
    void AddDirty(Rect physical, const Document* from);
    void PaintElement(Canvas& canvas, Element& element, std::span<const Rect> areas);

    // Input.
    void Dispatch(const InputEvent& event);
    void HandlePointer(const PointerInput& input);
    void HandleWheel(const WheelInput& input);
    void HandleKey(const KeyInput& input);
    void HandleText(const TextInput& input);
    void HandleComposition(const CompositionInput& input);
    Element* HitTest(Element& element, Vec2 physical) const;
    void UpdateHover(Element* hovered, const PointerInput& input);
    void SetFocus(Element* element);
    void MoveFocus(bool backwards);
    void UpdateCursor();
    void UpdateTooltip();
    void ShowTooltip(Element& owner);
    void HideTooltip();
    Document* TopDocument() const;
    std::vector<Document*> VisibleDocumentsTopFirst() const;
    // Whether the document hides the scene and every document under it.
    static bool Covers(const Document& document);

    void SortDocuments();

    // Scheduling.
    void RunSchedules(bool afterLayout);

    void ElementDetached(Element& element);

    MainLoop& loop;
    WindowServices& window;
    const Resources& resources;
    std::vector<std::shared_ptr<Document>> documents;
    std::vector<std::shared_ptr<Document>> closing;
    std::uint64_t documentSequence = 0;
    std::map<std::string, std::shared_ptr<const StyleSheet>, std::less<>> sheetCache;
    std::map<std::string, std::optional<Image>, std::less<>> imageCache;
    std::unique_ptr<Canvas> canvas;
    glm::ivec2 size{};
    float scale = 1;
    bool repaintAll = true;
    bool shuttingDown = false;
    bool layoutNeeded = true;
    struct Damage {
        Rect area;
        const Document* from = nullptr;
    };
    std::vector<Damage> dirty;
    // The document that covered the window in the last paint, if one did.
    const Document* coveredLastPaint = nullptr;
    std::vector<Handle<Element>> repaintRequests;
    std::vector<Handle<Element>> animating;
    std::vector<std::pair<Handle<Element>, Rect>> geometryChanges;
    // Elements whose least width as a row's item is due again before the next layout.
    std::vector<Handle<Element>> minimumRequests;
    std::vector<std::weak_ptr<ScheduledState>> schedules;
    std::map<int, PointerState> pointers;
    Handle<Element> hovered;
    std::vector<Handle<Element>> hoverChain;
    Handle<Element> focused;
    Handle<Element> tooltipOwner;
    // A press dismisses the tooltip of what was pressed until the pointer leaves it: what the press opened lies where
    // the tooltip would.
    bool tooltipDismissed = false;
    Seconds hoverSince{};
    Document* tooltipDocument = nullptr;
    // The most recently used layouts first.
    static constexpr std::size_t kCachedLayouts = 1024;
    std::list<std::pair<std::string, std::shared_ptr<const TextLayout>>> layoutCache;
    std::unordered_map<std::string_view, decltype(layoutCache)::iterator> layoutIndex;
    std::set<std::pair<std::string, int>> warned; // Declarations already said not to resolve.
    UiStatistics statistics;
    Connections connections;
};

} // namespace soma::ui
