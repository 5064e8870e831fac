/*
 * Shows one picture over the screen and lets the user zoom and drag it. The state is a zoom factor
 * and a pan in pixels; the wheel, the buttons and the drag change these, and Apply turns them into
 * the image element's position and size through Place. Bind must have found the overlay, viewport
 * and image before Show has an effect. Whether the viewer is open is read from the overlay itself,
 * not from a flag.
 */
#include "reader/reader/image_zoom_viewer.h"

#include "engine/ui/events.h"
#include "engine/ui/image_element.h"

#include <algorithm>
#include <cmath>

namespace soma {
namespace {

// fmt's plain {} ignores the locale, so 12.5 gives "12.5px" with a dot in any language.
std::string Pixels(float value) {
    return fmt::format("{}px", value);
}

} // namespace

// The centre stays at half the viewport plus the pan, whatever the zoom. A viewport of 400 by 300
// at zoom 2 and pan (10, 0) gives left (400 - 800) / 2 + 10 = -190, top -150, width 800 and height
// 600.
ImageZoomViewer::Placement ImageZoomViewer::Place(Vec2 size, float zoom, Vec2 pan) {
    return {.left = (size.x - size.x * zoom) * 0.5f + pan.x,
            .top = (size.y - size.y * zoom) * 0.5f + pan.y,
            .width = size.x * zoom,
            .height = size.y * zoom};
}

void ImageZoomViewer::Bind(ui::Element& root) {
    // Binding again drops the handlers on the former elements first, so that no event is handled
    // twice.
    connections.Clear();
    overlay = Handle<ui::Element>(root.Find(kOverlayName));
    viewport = Handle<ui::Element>(root.Find(kViewportName));
    image = Handle<ui::ImageElement>(root.Find<ui::ImageElement>(kImageName));
    if (!IsBound())
        return;
    overlay->SetDisplayed(false);
    // The picture is placed by hand inside its viewport.
    image->SetInlineStyle("position", "absolute");
    connections += viewport->On<ui::PointerDownEvent>([this](ui::PointerDownEvent& event) { OnPointerDown(event); });
    connections += viewport->On<ui::PointerMoveEvent>([this](ui::PointerMoveEvent& event) { OnPointerMove(event); });
    connections += viewport->On<ui::PointerUpEvent>([this](ui::PointerUpEvent& event) { OnPointerUp(event); });
    connections += viewport->On<ui::PointerCancelEvent>([this](ui::PointerCancelEvent& event) { OnPointerUp(event); });
    connections += viewport->On<ui::WheelEvent>([this](ui::WheelEvent& event) {
        // Away from the user zooms in.
        ZoomBy(event.notches.y > 0 ? kZoomInFactor : kZoomOutFactor);
        event.StopPropagation();
    });
    // A press on the backdrop around the picture and its toolbar closes the viewer.
    connections += overlay->On<ui::PointerDownEvent>([this](ui::PointerDownEvent& event) {
        // Presses on children bubble up to the overlay too; only one that hit the overlay itself
        // closes.
        if (event.Target() == overlay.Get()) {
            Close();
            event.StopPropagation();
        }
    });
    const std::array<std::pair<std::string_view, std::function<void()>>, 4> buttons{{
        {kZoomOutName, [this] { ZoomBy(kZoomOutFactor); }},
        {kZoomInName, [this] { ZoomBy(kZoomInFactor); }},
        {kResetName, [this] { Reset(); }},
        {kCloseName, [this] { Close(); }},
    }};
    // Unlike the three main parts, a button may be missing: its action is then left out and the
    // rest works.
    for (const auto& [name, action] : buttons)
        if (ui::Element* button = root.Find(name))
            connections += button->OnClick(action);
}

bool ImageZoomViewer::IsOpen() const {
    return overlay && overlay->IsDisplayed();
}

void ImageZoomViewer::Show(std::shared_ptr<const Image> picture) {
    if (!IsBound())
        return;
    image->SetImage(std::move(picture));
    zoom = 1;
    pan = {};
    overlay->SetDisplayed(true);
    overlay->BringToFront();
    // Places the picture at once if the viewport still has its size from an earlier showing;
    // otherwise this does nothing and the scheduled call below does it.
    Apply();
    // The viewport has no size before its first layout.
    applying = overlay->Schedule([this] { Apply(); });
}

// The pending placement is cancelled and a drag in progress gives its pointer back, so the hidden
// viewer keeps no capture.
void ImageZoomViewer::Close() {
    applying.Cancel();
    if (overlay)
        overlay->SetDisplayed(false);
    ReleasePointer();
}

// The two factors are reciprocal, so a step in and a step out cancel, except at a limit: eight
// steps in from 1 would give about 4.3 and are held at 4, and one step out then gives about 3.33,
// not the 3.58 before.
void ImageZoomViewer::ZoomBy(float factor) {
    zoom = std::clamp(zoom * factor, kMinZoom, kMaxZoom);
    Apply();
}

void ImageZoomViewer::Reset() {
    zoom = 1;
    pan = {};
    Apply();
}

void ImageZoomViewer::Apply() {
    if (!IsBound())
        return;
    const Rect box = viewport->LayoutRect();
    // A NaN size passes the <= 0 tests, hence the finite tests. Zoom and pan are kept, and the
    // next Apply with a real size uses them.
    if (!std::isfinite(box.width) || !std::isfinite(box.height) || box.width <= 0 || box.height <= 0)
        return;
    const Placement placement = Place({box.width, box.height}, zoom, pan);
    image->SetInlineStyle("left", Pixels(placement.left));
    image->SetInlineStyle("top", Pixels(placement.top));
    image->SetWidth(ui::Length::Px(placement.width));
    image->SetHeight(ui::Length::Px(placement.height));
}

void ImageZoomViewer::OnPointerDown(ui::PointerDownEvent& event) {
    if (!IsOpen())
        return;
    // A second pointer takes the picture over from the first.
    pointerId = event.pointerId;
    panning = true;
    panStartPointer = event.position;
    panAtDragStart = pan;
    // Captured, the pointer goes on reporting here when the drag leaves the viewport.
    viewport->CapturePointer(event.pointerId);
    event.StopPropagation();
}

void ImageZoomViewer::OnPointerMove(ui::PointerMoveEvent& event) {
    if (!panning || event.pointerId != pointerId)
        return;
    // Measured from the start of the drag, so rounding does not add up: pan (10, 0), pressed at
    // (100, 50) and moved to (130, 40), gives (40, -10).
    pan = panAtDragStart + (event.position - panStartPointer);
    Apply();
    event.StopPropagation();
}

// Serves the cancel event as well, so an interrupted drag ends like a finished one.
void ImageZoomViewer::OnPointerUp(ui::PointerEvent& event) {
    if (viewport && viewport->HasPointerCapture(event.pointerId))
        viewport->ReleasePointer(event.pointerId);
    if (event.pointerId == pointerId)
        pointerId = -1;
    // The release of any pointer ends the drag.
    const bool acted = panning;
    panning = false;
    // A release that ended no drag travels on to other handlers.
    if (acted)
        event.StopPropagation();
}

// An id of -1 means that no pointer is held, so calling this twice does no harm.
void ImageZoomViewer::ReleasePointer() {
    if (pointerId >= 0 && viewport && viewport->HasPointerCapture(pointerId))
        viewport->ReleasePointer(pointerId);
    pointerId = -1;
    panning = false;
}

} // namespace soma
