// The cascade: which rules match an element, custom properties and var(), inheritance, and transitions.
#include "engine/ui/element_internals.h"
#include "engine/ui/ui_system.h"

namespace soma::ui {
namespace {

using CustomProperties = std::map<std::string, std::string, std::less<>>;

// A var() inside a var() is resolved this many times at most, which also ends a cycle.
constexpr int kMostSubstitutions = 16;

// Both pointers are borrowed, from a style sheet, the element's inline style or the static name of
// inline styles, so a Matched must not outlive the RestyleElement call that builds it.
struct Matched {
    const Declaration* declaration;
    const std::string* file;
};

// Replaces every var(--name[, fallback]) in the value; nothing when one has neither a value nor a fallback.
std::optional<std::string> Substitute(std::string_view value, const CustomProperties& properties, int depth = 0) {
    std::string result;
    std::size_t at = 0;
    while (true) {
        const std::size_t start = value.find("var(", at);
        if (start == std::string_view::npos)
            break;
        // Depth counts nesting, not the number of var() in one value: siblings share a depth. A
        // property defined as var() of itself is followed from depth 0 down to 16, where this
        // gives up and the whole value resolves to nothing.
        if (depth >= kMostSubstitutions)
            return std::nullopt;
        result += value.substr(at, start - at);
        // The bracket of "var(" itself is level 1. In "var(--a, rgb(1, 2, 3))" only the comma
        // after --a is seen at level 1, so the commas inside rgb() stay part of the fallback.
        int level = 1;
        std::size_t end = start + 4;
        std::size_t comma = std::string_view::npos;
        for (; end < value.size() && level > 0; ++end) {
            if (value[end] == '(')
                ++level;
            else if (value[end] == ')')
                --level;
            else if (value[end] == ',' && level == 1 && comma == std::string_view::npos)
                comma = end;
        }
        if (level != 0)
            return std::nullopt;
        // The loop steps past the closing bracket before it stops, so end is one beyond it. For
        // "var(--a)" end is 8, inner is 7, and the name is the 3 characters from position 4.
        const std::size_t inner = end - 1;
        std::string_view name = value.substr(start + 4, (comma == std::string_view::npos ? inner : comma) - start - 4);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        std::optional<std::string> replacement;
        // The fallback counts only when the name is not defined. A defined property that cannot
        // itself be resolved fails the whole value.
        if (const auto found = properties.find(name); found != properties.end())
            replacement = Substitute(found->second, properties, depth + 1);
        else if (comma != std::string_view::npos)
            replacement = Substitute(value.substr(comma + 1, inner - comma - 1), properties, depth + 1);
        if (!replacement)
            return std::nullopt;
        result += *replacement;
        // Goes on behind the bracket in the original text. The replacement is not scanned again,
        // since the recursive call has already resolved it.
        at = end;
    }
    result += value.substr(at);
    return result;
}

} // namespace

// Walks the tree only when the root or something below it is marked; without force, the marks
// alone decide which elements are computed again.
void UiSystem::Restyle(Document& document) {
    Element& root = document.Root();
    if (root.needsRestyle || root.descendantNeedsRestyle)
        RestyleElement(root, document, false);
}

// Works from the top down, because an element reads its parent's finished style and custom
// properties. With force the element and everything below it are computed again, marked or not.
void UiSystem::RestyleElement(Element& element, const Document& document, bool force) {
    const bool subtree = force || element.subtreeNeedsRestyle;
    bool inheritedChanged = false;
    if (subtree || element.needsRestyle) {
        ++statistics.restyled;
        const Element* parent = element.parent;
        std::vector<std::pair<const StyleRule*, int>> rules;
        std::vector<const StyleRule*> candidates;
        const auto& sheets = document.StyleSheets();
        for (std::size_t index = 0; index < sheets.size(); ++index) {
            candidates.clear();
            sheets[index]->CandidatesFor(element, candidates);
            for (const StyleRule* rule : candidates)
                if (rule->selector.Matches(element))
                    rules.emplace_back(rule, static_cast<int>(index));
        }
        // Later declarations overwrite earlier ones, so the strongest rule has to come last: by
        // specificity, then by position of the sheet, then by order in the sheet. With equal
        // specificity, a rule in sheet 1 beats one in sheet 0.
        std::ranges::sort(rules, [](const auto& left, const auto& right) {
            return std::tuple(left.first->selector.specificity, left.second, left.first->order) <
                   std::tuple(right.first->selector.specificity, right.second, right.first->order);
        });
        std::vector<Matched> declarations;
        for (const auto& [rule, sheet] : rules)
            for (const Declaration& declaration : *rule->declarations)
                declarations.push_back({&declaration, &sheets[static_cast<std::size_t>(sheet)]->File()});
        static const std::string kInline = "inline style";
        // Appended after the sort, so inline declarations win over rules of any specificity.
        for (const Declaration& declaration : element.inlineStyle)
            declarations.push_back({&declaration, &kInline});

        // Custom properties first, since any declaration may refer to them.
        auto custom = parent ? parent->customProperties : nullptr;
        if (!custom) {
            static const auto kNone = std::make_shared<const CustomProperties>();
            custom = kNone;
        }
        // The map is shared with the parent until the element declares a property of its own. Only
        // then is it copied, since writing into the shared one would change the parent and its
        // other children.
        std::shared_ptr<CustomProperties> own;
        for (const Matched& matched : declarations)
            if (matched.declaration->property.starts_with("--")) {
                if (!own)
                    own = std::make_shared<CustomProperties>(*custom);
                (*own)[matched.declaration->property] = matched.declaration->value;
            }
        if (own)
            custom = own;

        // Starts from the parent's shown style rather than its target, so a child of an element in
        // transition inherits the value of this moment.
        ComputedStyle computed = InitialStyleUnder(parent ? &parent->style : nullptr);
        for (const Matched& matched : declarations) {
            const Declaration& declaration = *matched.declaration;
            if (declaration.property.starts_with("--"))
                continue;
            bool applied = false;
            if (declaration.value.find("var(") == std::string::npos) {
                applied = ApplyProperty(computed, declaration.property, declaration.value);
            } else {
                const auto value = Substitute(declaration.value, *custom);
                applied = value && ApplyProperty(computed, declaration.property, *value);
            }
            // Each file and line is reported once, however many elements the declaration fails on.
            // The failed declaration leaves the value computed so far in place.
            if (!applied && warned.emplace(*matched.file, declaration.line).second) {
                LogWarning("{}:{}: \"{}: {}\" does not resolve to a value", *matched.file, declaration.line,
                           declaration.property, declaration.value);
            }
        }

        const ComputedStyle before = element.style;
        // A new map is built on every restyle of an element with its own properties, so differing
        // pointers prove nothing; comparing the contents spares the children a needless restyle.
        const bool customChanged =
            custom != element.customProperties && (!element.customProperties || *custom != *element.customProperties);
        element.customProperties = std::move(custom);
        // Compared with the target, not the shown style, which differs from it while a transition
        // runs. An element styled for the first time takes its values at once.
        if (element.styled && computed != element.targetStyle)
            StartTransitions(element, computed);
        element.targetStyle = std::move(computed);
        ApplyTransitions(element);
        const ComputedStyle& after = element.style;
        // Compares what a child would start from under the old and the new style, so a change to a
        // property that is not inherited does not force the children.
        inheritedChanged = customChanged || InitialStyleUnder(&before) != InitialStyleUnder(&after);
        element.styled = true;
        StyleChanged(element, before);
    }
    // Walks a copy of the list, so that children added or removed on the way cannot upset the
    // loop.
    if (subtree || inheritedChanged || element.descendantNeedsRestyle)
        for (const auto children = element.children; const auto& child : children)
            RestyleElement(*child, document, subtree || inheritedChanged);
    element.needsRestyle = element.subtreeNeedsRestyle = element.descendantNeedsRestyle = false;
}

// Called after a restyle and after each step of a transition, with the style shown before it. It
// decides whether the change needs a layout, a repaint or nothing.
void UiSystem::StyleChanged(Element& element, const ComputedStyle& before) {
    const ComputedStyle& after = element.style;
    LayoutAccess::OnStyleResolved(element);
    if (before == after && element.laidOut)
        return;
    // What is no longer displayed cannot keep the focus.
    if (after.display == Display::None && focused && element.Contains(*focused))
        SetFocus(nullptr);
    if (AffectsLayout(before, after) || !element.laidOut) {
        ApplyLayoutStyle(element);
        layoutNeeded = true;
    }
    if (AffectsSubtreeBounds(before, after))
        layoutNeeded = true; // Transforms are placed with the layout.
    // Marks the area the element still occupies, before layout moves it. The request below lets
    // Update() mark the new area once layout is done; without both, a moved element would leave
    // its old picture behind.
    if (element.laidOut)
        AddDirty(element.subtreeBounds, element.OwnerDocument());
    repaintRequests.emplace_back(&element);
}

void UiSystem::StartTransitions(Element& element, const ComputedStyle& target) {
    const Seconds now = Now();
    for (const TransitionSpec& spec : target.transitions) {
        // Also keeps a duration of 0 away from the division in ApplyTransitions.
        if (spec.duration <= 0)
            continue;
        for (const AnimatedProperty& property : AnimatedProperties()) {
            if (spec.property != "all" && spec.property != property.name)
                continue;
            // Begins at the value now shown, so a change of target midway turns around without a
            // jump: an opacity that has reached 0.5 on its way to 1 goes back to 0 from 0.5.
            const AnimatedValue from = property.get(element.style);
            const AnimatedValue to = property.get(target);
            auto running = std::ranges::find(element.transitions, &property, &Transition::property);
            if (from == to || from.unit != to.unit) {
                if (running != element.transitions.end() && running->to != to)
                    element.transitions.erase(running);
                continue;
            }
            // Already on its way there; starting again at each restyle would keep pushing the end
            // back.
            if (running != element.transitions.end() && running->to == to)
                continue;
            const Transition transition{&property, from, to, now + Seconds(spec.delay), spec.duration, spec.easing};
            if (running != element.transitions.end())
                *running = transition;
            else
                element.transitions.push_back(transition);
        }
    }
    // Listed once at most, so that an element is advanced once a frame.
    if (!element.transitions.empty() && std::ranges::find(animating, Handle<Element>(&element)) == animating.end())
        animating.emplace_back(&element);
}

// Rebuilds the shown style from the target and lays the running transitions over it. With a
// duration of 0.2 s, 0.05 s after the start t is 0.25; during the delay t is clamped to 0 and
// holds the old value. A finished transition is dropped, which leaves the target value. Returns
// whether any still run.
bool UiSystem::ApplyTransitions(Element& element) {
    ComputedStyle shown = element.targetStyle;
    const Seconds now = Now();
    std::erase_if(element.transitions, [&](const Transition& transition) {
        const float t =
            std::clamp(static_cast<float>((now - transition.start).count()) / transition.duration, 0.0f, 1.0f);
        if (t >= 1)
            return true;
        transition.property->set(shown, Interpolate(transition.from, transition.to, Ease(transition.easing, t)));
        return false;
    });
    element.style = std::move(shown);
    return !element.transitions.empty();
}

void UiSystem::AdvanceTransitions() {
    // The list is taken whole and refilled with those still running; destroyed elements and those
    // that now belong to another system drop out.
    for (const auto running = std::exchange(animating, {}); const Handle<Element>& handle : running) {
        Element* element = handle.Get();
        if (!element || element->system != this)
            continue;
        const ComputedStyle before = element->style;
        if (ApplyTransitions(*element))
            animating.push_back(handle);
        StyleChanged(*element, before);
        // Children inherit the animated value.
        if (InitialStyleUnder(&before) != InitialStyleUnder(&element->style))
            for (const auto& child : element->children)
                child->MarkRestyle(false);
    }
}

} // namespace soma::ui
