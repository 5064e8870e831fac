/*
 * Shows the chosen text in the closed control and, when opened, builds a menu as a document of its
 * own above the others. Open gives that layer a button for each choice and keeps the handlers in
 * menuConnections; Close cuts them before it closes the layer, because they capture this control.
 * The index is -1 or a valid place in choices, and ShowChoice must follow a change of either. A
 * choice by the user goes through SetIndex, which reports it, while SetChoices and markup change
 * it silently.
 */
#include "engine/ui/drop_down.h"

#include "engine/ui/button.h"
#include "engine/ui/style/style_values.h"
#include "engine/ui/ui_system.h"

#include <charconv>

namespace soma::ui {
namespace {

// Above every screen and pop-up, below only the tooltip.
constexpr int kMenuOrder = std::numeric_limits<int>::max() - 1;

} // namespace

DropDown::DropDown() {
    SetFocusable(true);
    auto label = std::make_shared<Label>();
    label->AddClass("dropdown-text");
    // Does not own the label; the part added below keeps it alive.
    text = label.get();
    AddPart(label);
    auto arrow = std::make_shared<Label>(std::string(kArrowIcon));
    arrow->AddClass("dropdown-arrow");
    arrow->SetInlineStyle("font-family", "\"Material Icons\"");
    AddPart(arrow);
}

DropDown::~DropDown() {
    // The menu's handlers point to this control, and its layer would otherwise stay open without
    // it.
    Close();
}

void DropDown::SetChoices(std::vector<std::string> texts) {
    choices = std::move(texts);
    // An index still in range is kept even if another text now stands there. No ChangeEvent is
    // raised either way.
    if (index >= static_cast<int>(choices.size()))
        index = -1;
    ShowChoice();
}

void DropDown::SetIndex(int value) {
    // Brought into range before the comparison, so SetIndex(9) on three choices with none chosen
    // raises nothing.
    value = value < 0 || value >= static_cast<int>(choices.size()) ? -1 : value;
    if (value == index)
        return;
    ChangeEvent<int> change;
    change.previousValue = index;
    change.newValue = value;
    // Set before the event goes out, so a handler that reads Index or Value gets the new choice.
    SetIndexWithoutNotify(value);
    Send(change);
}

void DropDown::SetIndexWithoutNotify(int value) {
    index = value < 0 || value >= static_cast<int>(choices.size()) ? -1 : value;
    ShowChoice();
}

std::string DropDown::Value() const {
    return index < 0 ? std::string() : choices[static_cast<std::size_t>(index)];
}

void DropDown::ShowChoice() {
    text->SetText(Value());
}

bool DropDown::SetAttribute(std::string_view attribute, std::string_view value) {
    if (attribute == "choices") {
        std::vector<std::string> texts;
        for (const std::string_view choice : SplitValue(value, true))
            texts.emplace_back(choice);
        SetChoices(std::move(texts));
        return true;
    }
    // Checked against the choices of this moment. Attributes are set in the order of the markup,
    // so "choices" has to stand before "index", or the index ends as -1.
    if (attribute == "index") {
        int parsed = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // The whole text must be a number; "2px" stops early and is refused.
        if (error != std::errc() || end != value.data() + value.size())
            return false;
        SetIndexWithoutNotify(parsed);
        return true;
    }
    return Element::SetAttribute(attribute, value);
}

bool DropDown::IsOpen() const {
    return menu.Get() != nullptr;
}

void DropDown::Open() {
    UiSystem* system = System();
    Document* owner = OwnerDocument();
    if (!system || !owner || IsOpen() || choices.empty())
        return;
    Document& layer = system->Create("drop-down", kMenuOrder);
    menu = &layer;
    // The layer does not share the owner's sheets by itself. They keep their order, since later
    // ones win.
    for (const auto& sheet : owner->StyleSheets())
        layer.AddStyleSheet(sheet);
    // The theme's classes, so that the menu looks like the screen it belongs to.
    for (const std::string& name : owner->Root().Classes())
        layer.Root().AddClass(name);
    layer.Root().AddClass("dropdown-layer");
    // A document takes its root out of picking; here the root has to catch presses beside the
    // menu.
    layer.Root().SetPicking(PickingMode::Position);

    auto list = std::make_shared<Element>();
    list->AddClass("dropdown-menu");
    const Rect bound = WorldBound();
    list->SetInlineStyle("position", "absolute");
    list->SetInlineStyle("left", fmt::format("{}px", bound.x));
    // Below the control, or above it in the lower half of the window, where there is more room.
    const float windowHeight = static_cast<float>(system->Window().PixelSize().y) / system->Scale();
    // In a window 600 high, a control at y 500 and 30 high has its centre at 515, beyond 300. So
    // bottom is 600 - 500 + 4 = 104px, and the menu ends 4 above the control.
    if (bound.Center().y > windowHeight / 2)
        list->SetInlineStyle("bottom", fmt::format("{}px", windowHeight - bound.y + 4));
    else
        list->SetInlineStyle("top", fmt::format("{}px", bound.Max().y + 4));
    list->SetInlineStyle("min-width", fmt::format("{}px", bound.width));
    Element& menuList = layer.Root().Add(list);
    Element* chosen = nullptr;
    for (std::size_t choice = 0; choice < choices.size(); ++choice) {
        Button& item = menuList.Add<Button>(choices[choice]);
        item.AddClass("dropdown-item");
        item.SetClass("selected", static_cast<int>(choice) == index);
        // The first item stands in until the chosen one comes, so there is an item to focus even
        // at index -1.
        if (static_cast<int>(choice) == index || !chosen)
            chosen = &item;
        menuConnections += item.OnClick([this, choice] {
            Close();
            SetIndex(static_cast<int>(choice));
            Focus();
        });
    }
    // A press outside the menu closes it, as does Escape.
    menuConnections += layer.Root().On<PointerDownEvent>([this](PointerDownEvent& event) {
        // The target is the root itself only when the press hit nothing inside the menu.
        if (event.Target() == event.CurrentTarget())
            Close();
    });
    // Escape closes it; the arrows go from choice to choice, and Enter takes one.
    menuConnections += layer.Root().On<KeyDownEvent>([this, items = &menuList](KeyDownEvent& event) {
        if (event.key == Key::Escape) {
            Close();
            Focus();
        } else if (event.key == Key::Up || event.key == Key::Down) {
            const auto& all = items->Children();
            const auto at = std::ranges::find_if(all, [](const auto& item) { return item->HasFocus(); });
            // With no item focused this is -1, so either arrow leads to the first item. At both
            // ends the clamp holds the focus where it is.
            const std::ptrdiff_t index = at == all.end() ? -1 : at - all.begin();
            const std::ptrdiff_t next = std::clamp<std::ptrdiff_t>(index + (event.key == Key::Up ? -1 : 1), 0,
                                                                   static_cast<std::ptrdiff_t>(all.size()) - 1);
            all[static_cast<std::size_t>(next)]->Focus();
            event.StopPropagation();
        }
    });
    if (chosen)
        chosen->Focus();
    AddClass("open");
}

void DropDown::Close() {
    menuConnections.Clear();
    if (Document* layer = menu.Get()) {
        // Forgotten before the layer closes, so IsOpen is already false for whatever runs
        // meanwhile.
        menu = nullptr;
        // Asks the layer for its system, because this control may be detached by now and have
        // none.
        layer->System().Close(*layer);
    }
    RemoveClass("open");
}

bool DropDown::HandleDefault(Event& event) {
    const auto* key = dynamic_cast<const KeyDownEvent*>(&event);
    // Repeats of a held Enter or Space are ignored, or the menu would open and shut in turn. Those
    // of the arrows below are taken.
    if (dynamic_cast<const ClickEvent*>(&event) ||
        (key && !key->repeat && (key->key == Key::Enter || key->key == Key::Space))) {
        IsOpen() ? Close() : Open();
        return true;
    }
    if (key && (key->key == Key::Up || key->key == Key::Down) && !choices.empty()) {
        const int step = key->key == Key::Up ? -1 : 1;
        // From -1 either arrow gives 0, as Up leads to -2 and is clamped. At an end the index
        // stays the same and SetIndex sends nothing.
        SetIndex(std::clamp(index + step, 0, static_cast<int>(choices.size()) - 1));
        return true;
    }
    return false;
}

} // namespace soma::ui
