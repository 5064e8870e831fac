// The default model put back in place without leaving the screen, and the model variants that the layer service loads
// by itself.
#include "engine/text/text.h"
#include "services/vocabulary/content_keys.h"
#include "viewer/screen/viewer_mode_service.h"
#include "viewer/screen/viewer_presenter.h"
#include "viewer/viewer_context.h"

#include <cmath>

namespace soma {
namespace {

constexpr std::string_view kVariantInsets = "the insets after a variant";
constexpr std::string_view kProgressSeparator = "% · ";

} // namespace

Task<> ViewerPresenter::ResetDefaultModelAsync() {
    // The model on screen is put back, not the default one, which would be another model than the one being looked
    // at; the default comes only when there is none. Back still leads to the model a detail model was opened from.
    std::string key = viewer.Model().ModelKey().Key();
    if (text::IsBlank(key))
        key = kDefaultStartKey;
    viewer.Selection().Controller().ClearSelection();
    viewer.Loading().SceneResetter().Reset();
    const IViewerToolServices& tools = viewer.Tools();
    tools.TapToHide().Disable();
    if (tools.Colouring().IsActive())
        tools.Colouring().Disable();
    viewer.Annotations().LabelState().SetLabelsShown(true);
    modes.Refresh();
    reloadPending = true;
    try {
        co_await viewer.Loading().Loader().LoadAsync(
            {.key = std::move(key), .focusAfterLoad = true, .resetHistory = true}, {});
    } catch (...) {
        reloadPending = false;
        throw;
    }
    reloadPending = false;
    if (IsDisposed())
        co_return;
    UpdateRelatedButton();
    UpdateDetailModelAvailability();
    RefreshInfoAvailability();
    SyncLayerToggles();
    modes.Refresh();
    view.ShowNoStructureInfo();
}

void ViewerPresenter::OnVariantApplied() {
    log.Info("Viewer: the variant of '{}' is {}", viewer.Model().ModelKey().Key(),
             viewer.Layers().Variants().VariantIndex());
    SyncLayerToggles();
    ApplyFramingInsets();
    ScheduleFramingInsets(std::string(kVariantInsets));
}

void ViewerPresenter::OnVariantBusyChanged(bool busy) {
    if (busy)
        view.SetBusy(true, ProgressText(0, {}));
    else
        view.SetBusy(false);
}

void ViewerPresenter::OnVariantProgress(float fraction, const std::string& label) {
    view.SetBusy(true, ProgressText(fraction, label));
}

std::string ViewerPresenter::ProgressText(float fraction, std::string_view label) const {
    return FormatProgress(fraction, label, text::IsBlank(label) ? Tr(localization, kLayerProgress) : std::string());
}

std::string ViewerPresenter::FormatProgress(float fraction, std::string_view label, std::string_view defaultLabel) {
    const float clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    // Rounded half to even, as the default rounding mode does.
    const long percent = std::lrint(static_cast<double>(clamped) * 100.0);
    return fmt::format("{}{}{}", percent, kProgressSeparator, text::IsBlank(label) ? defaultLabel : text::Trim(label));
}

} // namespace soma
