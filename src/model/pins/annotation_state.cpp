/*
 * Keeps the label state and turns requests into signals, which the pin manager answers by making,
 * showing or recolouring pins. Singling pins out sets a filter that blocks ShowLabel until
 * ShowAllPins or ClearLabels lifts it.
 */
#include "model/pins/annotation_state.h"

namespace soma {

void AnnotationState::ShowLabel(std::string partName, SceneObject* part, std::vector<LabelEntry> entries) {
    if (!labelsEnabled || filterActive)
        return;
    currentPartName = std::move(partName);
    currentPart = part;
    currentEntries = std::move(entries);
    markedPinNames.clear();
    // With a null part the name and entries are still stored, but no signal goes out.
    if (currentPart)
        labelShown.Raise(currentPart.Get(), currentEntries);
}

void AnnotationState::ShowAllPins() {
    filterActive = false;
    labelsShown = true;
    // Raised even if labels were shown already, because pins hidden by a filter must come back;
    // SetLabelsShown(true) would stay silent then.
    labelsShownChanged.Raise(true);
}

void AnnotationState::ShowOnlyPin(const std::string& pinName) {
    if (pinName.empty())
        return;
    labelsShown = true;
    filterActive = true;
    singlePinShown.Raise(pinName);
}

void AnnotationState::ShowOnlyPins(std::span<const std::string> pinNames) {
    if (pinNames.empty())
        return;
    labelsShown = true;
    filterActive = true;
    pinSetShown.Raise(pinNames);
}

void AnnotationState::FocusPin(const std::string& pinName) {
    if (!pinName.empty())
        pinFocused.Raise(pinName);
}

void AnnotationState::MarkPinVisited(const std::string& pinName) {
    // A name is reported once, until ShowLabel or ClearLabels empties the set.
    if (!pinName.empty() && markedPinNames.insert(pinName).second)
        pinVisited.Raise(pinName);
}

void AnnotationState::SetLabelsShown(bool shown) {
    if (std::exchange(labelsShown, shown) != shown)
        labelsShownChanged.Raise(shown);
}

void AnnotationState::ClearLabels() {
    filterActive = false;
    currentPartName.clear();
    currentPart = nullptr;
    currentEntries.clear();
    markedPinNames.clear();
    labelsCleared.Raise();
}

} // namespace soma
