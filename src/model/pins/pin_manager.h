// Turns the annotation state into pins on the part whose labels are shown.
#pragma once

#include "model/pins/annotation_state.h"
#include "model/pins/pin_fader.h"

#include <set>

namespace soma {

class IStructureCatalog;

class IPinManager {
public:
    virtual ~IPinManager() = default;

    virtual bool HasPins() const = 0;
    virtual void CreatePins(SceneObject* part, std::span<const LabelEntry> entries) = 0;
    virtual void FocusPin(const std::string& pinName) = 0;
    virtual void ShowOnlyPin(const std::string& pinName) = 0;
    virtual void ShowOnlyPins(std::span<const std::string> pinNames) = 0;
    virtual void SetPinsVisible(bool shown) = 0;
    virtual void ClearPins() = 0;
};

class IPinInstantiator {
public:
    virtual ~IPinInstantiator() = default;

    // A styled pin under the parent, placed and named as the entry says.
    virtual SceneObject& CreatePin(const LabelEntry& entry, SceneObject& parent) = 0;
};

class IPinAppearAnimator {
public:
    virtual ~IPinAppearAnimator() = default;

    virtual void AnimateIn(std::span<SceneObject* const> pins, float stagger, float duration) = 0;
};

// While on, pins that are made or shown again stay hidden. The reader sets it while it presents an item.
class IPinSuppression {
public:
    virtual ~IPinSuppression() = default;

    virtual bool PinsSuppressed() const = 0;
    virtual void SetPinsSuppressed(bool suppressed) = 0;
};

class PinSuppression final : public IPinSuppression {
public:
    bool PinsSuppressed() const override { return suppressed; }
    void SetPinsSuppressed(bool value) override { suppressed = value; }

private:
    bool suppressed = false;
};

// The pin is a prefab of its own: a leader, a dot, the group tag, and a trigger sphere at its head so that taps reach
// it.
class PinInstantiator final : public IPinInstantiator {
public:
    explicit PinInstantiator(Scene& scene);
    ~PinInstantiator() override;

    SceneObject& CreatePin(const LabelEntry& entry, SceneObject& parent) override;

    // Of the dot, in the pin's own units.
    static constexpr float kTriggerRadius = 0.75f;

private:
    Scene& scene;
    Handle<SceneObject> prefab;
};

// Runs the fades on an object of its own.
class PinAppearAnimator final : public IPinAppearAnimator {
public:
    explicit PinAppearAnimator(Scene& scene);
    ~PinAppearAnimator() override;

    void AnimateIn(std::span<SceneObject* const> pins, float stagger, float duration) override;
    PinFader& Fader() const { return *fader; }

private:
    Handle<SceneObject> holder;
    Handle<PinFader> fader;
};

// Works through its subscriptions to the annotation state alone. Pin names are unique among the pins on screen: an
// entry whose name a live pin of the same part has already is left out, and one of another part takes the name over.
class PinManager final : public IPinManager {
public:
    static constexpr float kStagger = 0.1f;
    static constexpr float kFadeDuration = 0.2f;

    PinManager(IPinInstantiator& instantiator, IPinAppearAnimator& appearAnimator, const IStructureCatalog& catalogue,
               IAnnotationState& annotations, IPinSuppression* suppression);

    bool HasPins() const override { return !pins.empty(); }
    void CreatePins(SceneObject* part, std::span<const LabelEntry> entries) override;
    void FocusPin(const std::string& pinName) override;
    void ShowOnlyPin(const std::string& pinName) override;
    void ShowOnlyPins(std::span<const std::string> pinNames) override;
    void SetPinsVisible(bool shown) override;
    void ClearPins() override;

    // In the order made; destroyed ones read as null.
    const std::vector<Handle<SceneObject>>& Pins() const { return pins; }
    SceneObject* Find(std::string_view pinName) const;
    const std::string& CurrentPinName() const { return currentPinName; }

private:
    bool Suppressed() const { return suppression && suppression->PinsSuppressed(); }
    void MarkVisited(SceneObject& pin);
    void RefreshPinState(SceneObject& pin);
    static void RevealPin(SceneObject& pin);

    IPinInstantiator& instantiator;
    IPinAppearAnimator& appearAnimator;
    const IStructureCatalog& catalogue;
    IPinSuppression* suppression;
    std::vector<Handle<SceneObject>> pins;
    std::map<std::string, Handle<SceneObject>, std::less<>> pinsByName;
    std::set<std::string, std::less<>> visitedNames;
    std::string currentPinName;
    bool pinsShown = true;
    Connections connections;
};

} // namespace soma
