// The labels of the viewer: which part's pins are on show, whether pins are visible, which are singled out.
#pragma once

#include "content/catalogues/content_tables.h"
#include "engine/scene/scene_object.h"

#include <set>
#include <span>

namespace soma {

// Screens, the selection, lessons and quizzes drive it; the pin manager listens. Every accepted request raises one
// event, after the state has changed. Main thread only.
class IAnnotationState {
public:
    virtual ~IAnnotationState() = default;

    // True at first.
    virtual bool LabelsShown() const = 0;
    // Empty until a part's labels are shown, and after ClearLabels.
    virtual const std::string& CurrentPartName() const = 0;
    // A gate on ShowLabel that callers set around their own calls; true at first. Raises nothing.
    virtual bool LabelsEnabled() const = 0;
    virtual void SetLabelsEnabled(bool enabled) = 0;

    // Ignored while labels are disabled or pins are singled out. Raises `labelShown` for a live part.
    virtual void ShowLabel(std::string partName, SceneObject* part, std::vector<LabelEntry> entries) = 0;
    // Lifts the singling out and shows every pin.
    virtual void ShowAllPins() = 0;
    virtual void ShowOnlyPin(const std::string& pinName) = 0;
    virtual void ShowOnlyPins(std::span<const std::string> pinNames) = 0;
    virtual void FocusPin(const std::string& pinName) = 0;
    virtual void MarkPinVisited(const std::string& pinName) = 0;
    virtual void SetLabelsShown(bool shown) = 0;
    // Forgets the current part; its pins go.
    virtual void ClearLabels() = 0;

    Signal<SceneObject*, const std::vector<LabelEntry>&> labelShown;
    Signal<const std::string&> pinFocused;
    Signal<const std::string&> singlePinShown;
    Signal<std::span<const std::string>> pinSetShown;
    Signal<const std::string&> pinVisited;
    Signal<bool> labelsShownChanged;
    Signal<> labelsCleared;
};

} // namespace soma

namespace soma {

class AnnotationState final : public IAnnotationState {
public:
    bool LabelsShown() const override { return labelsShown; }
    const std::string& CurrentPartName() const override { return currentPartName; }
    bool LabelsEnabled() const override { return labelsEnabled; }
    void SetLabelsEnabled(bool enabled) override { labelsEnabled = enabled; }

    void ShowLabel(std::string partName, SceneObject* part, std::vector<LabelEntry> entries) override;
    void ShowAllPins() override;
    void ShowOnlyPin(const std::string& pinName) override;
    void ShowOnlyPins(std::span<const std::string> pinNames) override;
    void FocusPin(const std::string& pinName) override;
    void MarkPinVisited(const std::string& pinName) override;
    void SetLabelsShown(bool shown) override;
    void ClearLabels() override;

    SceneObject* CurrentPart() const { return currentPart.Get(); }
    const std::vector<LabelEntry>& CurrentEntries() const { return currentEntries; }
    // One pin or a set of pins is singled out, and ShowLabel waits until that is lifted.
    bool FilterActive() const { return filterActive; }

private:
    bool labelsShown = true;
    std::string currentPartName;
    std::vector<LabelEntry> currentEntries;
    std::set<std::string, std::less<>> markedPinNames;
    Handle<SceneObject> currentPart;
    bool filterActive = false;
    bool labelsEnabled = true;
};

} // namespace soma
