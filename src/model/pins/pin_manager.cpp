/*
 * Makes pins from label entries and keeps their visibility and look in step with the annotation
 * state. PinInstantiator clones and styles a prefab, PinAppearAnimator passes new pins to a fader,
 * and PinManager links both to the signals. The manager holds the pins twice: a list in order of
 * creation and a map by name, whose entry is the latest pin of that name. Visited names and the
 * current pin name last until ClearPins.
 */
#include "model/pins/pin_manager.h"

#include "content/model/part_info.h"
#include "engine/physics/colliders.h"
#include "services/vocabulary/content_keys.h"

namespace soma {

PinInstantiator::PinInstantiator(Scene& scene) : scene(scene) {
    SceneObject& pin = scene.CreatePrefab("Pin");
    pin.SetTag(std::string(kGroupTag));
    pin.AddComponent<AnnotationPin>();
    pin.AddComponent<LineRenderer>();
    // The sphere sits where BuildPin puts the dot, so the two distances must stay the same for
    // taps on the dot to hit.
    auto& trigger = pin.AddComponent<SphereCollider>(Vec3(0, 0, pin_look::kDotDistance), kTriggerRadius);
    trigger.isTrigger = true;
    SceneObject& dot = scene.Create(std::string(pin_look::kDotName), &pin);
    dot.SetTag(std::string(kGroupTag));
    dot.AddComponent<SpriteRenderer>();
    prefab = pin;
}

PinInstantiator::~PinInstantiator() {
    // The scene may have destroyed the prefab already; the handle is null then.
    if (prefab)
        prefab->Destroy();
}

SceneObject& PinInstantiator::CreatePin(const LabelEntry& entry, SceneObject& parent) {
    SceneObject& pin = scene.Clone(*prefab, &parent);
    pin.SetName(entry.label);
    pin.SetLocalPosition(entry.position.ToVector());
    // The second point of an entry is used as Euler angles, which turn the pin's z axis, and with
    // it the leader, away from the part.
    pin.SetLocalRotation(FromEuler(entry.secondPoint.ToVector()));
    // The clone's AnnotationPin starts without its leader and dot, and BuildPin finds them among
    // the clone's own components and children.
    BuildPin(pin);
    if (AnnotationPin* marker = pin.GetComponent<AnnotationPin>()) {
        marker->pinName = entry.label;
        marker->partName = entry.partName;
    }
    return pin;
}

// The holder is declared before the fader in the class and so is initialised first, which the
// second initialiser relies on.
PinAppearAnimator::PinAppearAnimator(Scene& scene)
    : holder(scene.Create("Pin fades")), fader(holder->AddComponent<PinFader>()) {}

PinAppearAnimator::~PinAppearAnimator() {
    if (holder)
        holder->Destroy();
}

void PinAppearAnimator::AnimateIn(std::span<SceneObject* const> pins, float stagger, float duration) {
    if (fader)
        fader->AnimateIn(pins, stagger, duration);
}

// The visibility is read once here, since labelsShownChanged reports only later changes.
PinManager::PinManager(IPinInstantiator& instantiator, IPinAppearAnimator& appearAnimator,
                       const IStructureCatalog& catalogue, IAnnotationState& annotations, IPinSuppression* suppression)
    : instantiator(instantiator),
      appearAnimator(appearAnimator),
      catalogue(catalogue),
      suppression(suppression),
      pinsShown(annotations.LabelsShown()) {
    connections += annotations.labelShown.Connect(
        [this](SceneObject* part, const std::vector<LabelEntry>& entries) { CreatePins(part, entries); });
    connections += annotations.pinFocused.Connect([this](const std::string& name) { FocusPin(name); });
    connections += annotations.singlePinShown.Connect([this](const std::string& name) { ShowOnlyPin(name); });
    connections += annotations.pinSetShown.Connect([this](std::span<const std::string> names) { ShowOnlyPins(names); });
    connections += annotations.pinVisited.Connect([this](const std::string& name) {
        if (SceneObject* pin = Find(name))
            MarkVisited(*pin);
    });
    connections += annotations.labelsShownChanged.Connect([this](bool shown) { SetPinsVisible(shown); });
    connections += annotations.labelsCleared.Connect([this] { ClearPins(); });
}

// Gives null both for an unknown name and for a pin destroyed since it was made.
SceneObject* PinManager::Find(std::string_view pinName) const {
    const auto found = pinsByName.find(pinName);
    return found != pinsByName.end() ? found->second.Get() : nullptr;
}

void PinManager::CreatePins(SceneObject* part, std::span<const LabelEntry> entries) {
    if (!part || part->IsDestroyed() || entries.empty())
        return;
    const bool suppressed = Suppressed();
    std::vector<const LabelEntry*> ordered;
    for (const LabelEntry& entry : entries)
        ordered.push_back(&entry);
    // Sorting by number sets the order of creation and so of the fade: entries numbered 3, 1, 2
    // are made as 1, 2, 3. Equal numbers keep the order of the entries.
    std::ranges::stable_sort(ordered, std::less<>(), &LabelEntry::number);
    for (const LabelEntry* entry : ordered) {
        // Also drops a repeated label within one call, as the first pin is in the map by then. A
        // pin of another part does not count; it stays in the list but loses its map entry below.
        if (const SceneObject* same = Find(entry->label); same && same->Parent() == part)
            continue;
        SceneObject& pin = instantiator.CreatePin(*entry, *part);
        pin.SetName(entry->label);
        if (!pin.GetComponent<PartInfo>())
            if (const StructureRecord* record = catalogue.Find(LandmarkRecordName(entry->partName, entry->label)))
                pin.AddComponent<PartInfo>(record);
        // Looks the pin up by name among the visited ones, so the name must be set before this.
        RefreshPinState(pin);
        pin.SetActive(!suppressed && pinsShown);
        pins.emplace_back(pin);
        pinsByName[entry->label] = pin;
    }
    std::vector<SceneObject*> live;
    for (const Handle<SceneObject>& pin : pins)
        if (pin)
            live.push_back(pin.Get());
    // Older pins are included, because the fader stops the fade they may still be in.
    appearAnimator.AnimateIn(live, kStagger, kFadeDuration);
}

void PinManager::FocusPin(const std::string& pinName) {
    SceneObject* pin = Find(pinName);
    if (!pin)
        return;
    if (SceneObject* current = currentPinName.empty() ? nullptr : Find(currentPinName)) {
        // Focusing the current pin again passes through here too; it is recorded as visited but
        // ends up active. SetPinsVisible passes currentPinName itself as the argument, so that
        // member must not change before the last use of pinName.
        visitedNames.insert(currentPinName);
        SetPinState(*current, PinState::Visited);
    }
    currentPinName = pinName;
    SetPinState(*pin, PinState::Active);
}

void PinManager::ShowOnlyPin(const std::string& pinName) {
    SceneObject* pin = Find(pinName);
    if (!pin)
        return;
    pinsShown = true;
    for (const Handle<SceneObject>& each : pins)
        if (each)
            each->SetActive(each.Get() == pin);
    // Comes before the focus because SetPinState keeps the present alpha, and a pin still
    // transparent from a fade would stay invisible.
    RevealPin(*pin);
    FocusPin(pinName);
}

void PinManager::ShowOnlyPins(std::span<const std::string> pinNames) {
    if (pinNames.empty())
        return;
    const std::set<std::string, std::less<>> wanted(pinNames.begin(), pinNames.end());
    pinsShown = true;
    std::string first;
    for (const Handle<SceneObject>& pin : pins) {
        if (!pin)
            continue;
        // When two parts have pins of the same name, only the one in the map is shown.
        const bool shown = wanted.contains(pin->Name()) && Find(pin->Name()) == pin.Get();
        pin->SetActive(shown);
        if (!shown)
            continue;
        RevealPin(*pin);
        SetPinState(*pin, PinState::Active);
        if (first.empty())
            first = pin->Name();
    }
    // The first match in order of creation, not in the order of the request; empty if nothing
    // matched.
    currentPinName = first;
}

void PinManager::SetPinsVisible(bool shown) {
    // Recorded even while suppressed, since CreatePins reads it for later pins.
    pinsShown = shown;
    const bool suppressed = Suppressed();
    for (const Handle<SceneObject>& pin : pins)
        if (pin)
            pin->SetActive(shown && !suppressed);
    if (shown && !suppressed && !currentPinName.empty())
        FocusPin(currentPinName);
}

void PinManager::ClearPins() {
    for (const Handle<SceneObject>& pin : pins)
        if (pin)
            pin->Destroy();
    pins.clear();
    pinsByName.clear();
    visitedNames.clear();
    // The visibility is kept, so the pins of the next part follow the last setting.
    currentPinName.clear();
}

void PinManager::MarkVisited(SceneObject& pin) {
    visitedNames.insert(pin.Name());
    SetPinState(pin, PinState::Visited);
}

void PinManager::RefreshPinState(SceneObject& pin) {
    SetPinState(pin, visitedNames.contains(pin.Name()) ? PinState::Visited : PinState::Normal);
}

void PinManager::RevealPin(SceneObject& pin) {
    pin.SetActive(true);
    AnnotationPin* marker = pin.GetComponent<AnnotationPin>();
    if (!marker)
        return;
    marker->SetDotAlpha(1);
    if (marker->leader) {
        marker->leader->SetEnabled(true);
        ApplyLeaderColour(*marker->leader, marker->leaderColour, 1);
    }
}

} // namespace soma
