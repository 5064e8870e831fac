/*
 * Builds screens and overlays from their descriptors and takes them down again. Create and
 * CreateOverlay check the descriptor's kind, let the asset provider choose a document path, open
 * that document hidden, make the view on it and, for a screen, the presenter on the view. Until a
 * handle exists the router must close the document itself if a step fails; afterwards the handle's
 * Destroy does it, at the latest from its destructor.
 */
#include "ui/screen_router.h"

namespace soma {

ScreenHandle::ScreenHandle(const ScreenDescriptor& descriptor, ui::UiSystem& ui, std::shared_ptr<ScreenView> view,
                           std::shared_ptr<ScreenPresenter> presenter, ScreenLayout layout, bool square)
    : descriptor(descriptor),
      ui(ui),
      view(std::move(view)),
      presenter(std::move(presenter)),
      layout(layout),
      square(square) {
    // The members are tested, since the parameters were moved from and are empty by now.
    if (!this->view || !this->presenter)
        throw std::invalid_argument(fmt::format("The screen {} needs a view and a presenter", descriptor.Name()));
}

void ScreenHandle::Destroy() {
    if (std::exchange(destroyed, true))
        return;
    // The presenter goes first, while the view whose signals it may have to release still exists.
    // The document's handle is fetched before the view is destroyed, and the document is closed
    // only if that handle still refers to one afterwards.
    presenter->Dispose();
    const Handle<ui::Document> document = view->FindDocument();
    view->Destroy();
    if (document)
        ui.Close(*document);
}

OverlayHandle::OverlayHandle(const ScreenDescriptor& descriptor, ui::UiSystem& ui, std::shared_ptr<ScreenView> view)
    : descriptor(descriptor), ui(ui), view(std::move(view)) {
    if (!this->view)
        throw std::invalid_argument(fmt::format("The overlay {} needs a view", descriptor.Name()));
    // Kept from the start, so that IsAlive can tell when the document has gone by some other way
    // than Destroy.
    document = this->view->GetDocument();
}

void OverlayHandle::Destroy() {
    if (std::exchange(destroyed, true))
        return;
    view->Destroy();
    if (document)
        ui.Close(*document);
}

std::optional<std::string> ScreenAssetProvider::DocumentPath(const ScreenDescriptor& descriptor,
                                                             ScreenLayout layout) const {
    // The touch device may be null, which counts as a device without fingers.
    const bool fingers = touch && touch->UseTouchTuning();
    std::optional<std::string> tried;
    // Layout outranks touch. For the path "viewer/viewer" in landscape with fingers the order is
    // ui/landscape/viewer/viewer_touch.xml, ui/landscape/viewer/viewer.xml,
    // ui/viewer/viewer_touch.xml, ui/viewer/viewer.xml. In portrait the first entry is empty and
    // is skipped.
    for (std::optional<std::string> path :
         {layout == ScreenLayout::Landscape ? ScreenRegistry::LandscapeDocumentPath(descriptor) : std::nullopt,
          ScreenRegistry::PortraitDocumentPath(descriptor)}) {
        if (!path)
            continue;
        if (fingers) {
            if (std::string touchPath = ScreenRegistry::TouchDocumentPath(*path); resources.Locate(touchPath))
                return touchPath;
        }
        if (resources.Locate(*path))
            return path;
        // Ends as the last plain path that was looked for, for the error message; touch variants
        // are not recorded.
        tried = path;
    }
    log.Error("The document of {} is missing: {}", descriptor.Name(), tried.value_or("no path"));
    return std::nullopt;
}

ui::Document& ScreenRouter::OpenDocument(const ScreenDescriptor& descriptor, ScreenLayout layout, int sortOrder) {
    const std::optional<std::string> path = assets.DocumentPath(descriptor, layout);
    if (!path)
        throw ScreenNotFound(fmt::format("{} has no document", descriptor.Name()));
    ui::Document& document = ui.Open(*path, sortOrder);
    document.SetVisible(false);
    return document;
}

ViewContext ScreenRouter::ContextFor(const ScreenDescriptor& descriptor, ui::Document& document) {
    return {.document = document,
            .name = descriptor.Name(),
            .localization = localization,
            .reporter = reporter,
            .localizer = localizer};
}

std::unique_ptr<ScreenHandle> ScreenRouter::Create(const ScreenDescriptor& descriptor) {
    if (!descriptor.HasFlags(kViewAndPresenter))
        throw ScreenNotFound(fmt::format("{} is no screen", descriptor.Name()));
    // The flags are passed separately from the key and the factories, so the flag alone does not
    // prove that they are there. Checking before the document is opened leaves nothing to close on
    // this failure.
    if (!descriptor.View() || !descriptor.HasPresenter())
        throw ScreenNotFound(fmt::format("{} lacks its view or its presenter", descriptor.Name()));
    // Measured afresh, so the screen fits the window as it is now and not as it was at the last
    // tick. IsSquare then belongs to the same measurement.
    const ScreenLayout layout = root.RefreshLayout(false);
    const bool square = root.IsSquare();
    ui::Document& document = OpenDocument(descriptor, layout, 0);
    // The open document has no owning handle yet. A throw from a factory, from the theme or from
    // the handle's constructor, whose destructor would then not run, must close it here.
    try {
        std::shared_ptr<ScreenView> view = descriptor.MakeView(container, ContextFor(descriptor, document));
        std::shared_ptr<ScreenPresenter> presenter = descriptor.MakePresenter(container, *view);
        if (theme)
            theme->ApplyThemeClasses(document.Root());
        ApplyLayoutClasses(document.Root(), layout, square);
        LiftSquareContent(document.Root(), square);
        log.Info("Built the screen {}", descriptor.Name());
        return std::make_unique<ScreenHandle>(descriptor, ui, std::move(view), std::move(presenter), layout, square);
    } catch (...) {
        ui.Close(document);
        throw;
    }
}

std::unique_ptr<OverlayHandle> ScreenRouter::CreateOverlay(const ScreenDescriptor& descriptor) {
    if (!descriptor.HasFlags(kOverlay) || !descriptor.View())
        throw ScreenNotFound(fmt::format("{} is no overlay", descriptor.Name()));
    ui::Document& document = OpenDocument(descriptor, root.RefreshLayout(false), kOverlaySortOrder);
    // The same duty to close as in Create. An overlay gets the theme's classes but no layout
    // classes, and nothing in it is lifted.
    try {
        std::shared_ptr<ScreenView> view = descriptor.MakeView(container, ContextFor(descriptor, document));
        if (theme)
            theme->ApplyThemeClasses(document.Root());
        log.Info("Built the overlay {}", descriptor.Name());
        return std::make_unique<OverlayHandle>(descriptor, ui, std::move(view));
    } catch (...) {
        ui.Close(document);
        throw;
    }
}

void ScreenRouter::ApplyLayoutClasses(ui::Element& root, ScreenLayout layout, bool square) {
    // Each class is set or cleared explicitly, so applying another layout to the same root leaves
    // no stale class. The square class is independent and can accompany either layout.
    root.SetClass(kLandscapeClass, layout == ScreenLayout::Landscape);
    root.SetClass(kPortraitClass, layout != ScreenLayout::Landscape);
    root.SetClass(kSquareClass, square);
}

void ScreenRouter::LiftSquareContent(ui::Element& root, bool square, std::string_view className) {
    if (!square)
        return;
    ui::Element* lifted = root.FindFirst({.className = className});
    // The root itself cannot be lifted, and a direct child of it is already where it should be.
    if (!lifted || lifted == &root || lifted->Parent() == &root)
        return;
    // Both ancestors are noted before the move, because afterwards the element's parent is the
    // root.
    ui::Element* parent = lifted->Parent();
    ui::Element* grandparent = parent->Parent();
    // The shared pointer keeps the element alive between leaving its old parent and joining the
    // root. Added last, it follows the root's other children.
    std::shared_ptr<ui::Element> element = lifted->RemoveFromParent();
    element->SetPicking(ui::PickingMode::Position);
    root.Add(std::move(element));
    parent->SetPicking(ui::PickingMode::Ignore);
    // With root > column > lifted, the column ends up empty and is hidden, while the lifted
    // element becomes its sibling under the root.
    if (parent->Children().empty())
        parent->SetDisplayed(false);
    if (grandparent && grandparent != &root && grandparent->Children().size() == 1 &&
        grandparent->Children().front().get() == parent) {
        grandparent->SetPicking(ui::PickingMode::Ignore);
        grandparent->SetDisplayed(false);
    }
}

} // namespace soma
