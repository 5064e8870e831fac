// The reader's full-screen picture viewer: a backdrop over the screen with the picture in a viewport, zoomed by the
// wheel and its buttons and moved by dragging, and a toolbar to zoom out, zoom in, reset and close. Its elements are
// the document's, found by name under the root it is bound to, which it does not own; a missing part leaves the
// viewer closed. Main thread only; the reader's view holds it.
#pragma once

#include "engine/core/signal.h"
#include "engine/io/image.h"
#include "engine/ui/element.h"

#include <memory>

namespace soma {

namespace ui {
class ImageElement;
} // namespace ui

class ImageZoomViewer {
public:
    static constexpr float kZoomInFactor = 1.2f;
    static constexpr float kZoomOutFactor = 0.8333333f;
    static constexpr float kMinZoom = 0.5f;
    static constexpr float kMaxZoom = 4;
    static constexpr std::string_view kOverlayName = "reader-viewer";
    static constexpr std::string_view kViewportName = "reader-viewer-viewport";
    static constexpr std::string_view kImageName = "reader-viewer-image";
    static constexpr std::string_view kToolbarName = "reader-viewer-toolbar";
    static constexpr std::string_view kZoomOutName = "reader-viewer-zoom-out";
    static constexpr std::string_view kZoomInName = "reader-viewer-zoom-in";
    static constexpr std::string_view kResetName = "reader-viewer-reset";
    static constexpr std::string_view kCloseName = "reader-viewer-close";

    struct Placement {
        float left = 0;
        float top = 0;
        float width = 0;
        float height = 0;
        bool operator==(const Placement&) const = default;
    };
    // Where the picture lies in a viewport of that size: filling it at zoom 1 and no pan, grown about its centre.
    static Placement Place(Vec2 viewport, float zoom, Vec2 pan);

    // Finds the parts and follows their pointer; the viewer starts hidden.
    void Bind(ui::Element& root);
    bool IsBound() const { return overlay.Get() && viewport.Get() && image.Get(); }
    bool IsOpen() const;
    // Shows the picture at zoom 1, centred; the zoom and pan are applied once the viewport has its size.
    void Show(std::shared_ptr<const Image> picture);
    // Hidden; the zoom and pan stay until the next picture.
    void Close();

    float Zoom() const { return zoom; }
    Vec2 Pan() const { return pan; }
    // Each clamped to the limits, and applied.
    void ZoomBy(float factor);
    void Reset();

private:
    void Apply();
    void OnPointerDown(ui::PointerDownEvent& event);
    void OnPointerMove(ui::PointerMoveEvent& event);
    void OnPointerUp(ui::PointerEvent& event);
    void ReleasePointer();

    Handle<ui::Element> overlay;
    Handle<ui::Element> viewport;
    Handle<ui::ImageElement> image;
    Connections connections;
    ui::ScheduledItem applying;
    float zoom = 1;
    Vec2 pan{};
    Vec2 panStartPointer{};
    Vec2 panAtDragStart{};
    int pointerId = -1;
    bool panning = false;
};

} // namespace soma
