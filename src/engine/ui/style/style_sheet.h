// A style sheet: rules of selectors and declarations, parsed from a subset of CSS. Main thread only once parsed; a
// parsed sheet never changes, so documents share it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soma::ui {

class Element;

// An error in a document or a style sheet, whose message begins with "file:line: ".
class UiFileError : public std::runtime_error {
public:
    UiFileError(std::string_view file, int line, std::string_view message);

    const std::string& File() const { return file; }
    int Line() const { return line; }
    // Without the file and line.
    const std::string& Message() const { return message; }

private:
    std::string file;
    int line;
    std::string message;
};

// The states that selectors test with :hover, :active, :focus, :disabled and :checked.
enum class PseudoState : std::uint8_t { Hover = 1, Active = 2, Focus = 4, Disabled = 8, Checked = 16 };
using PseudoStates = std::uint8_t;

constexpr PseudoStates operator|(PseudoState left, PseudoState right) {
    return static_cast<PseudoStates>(static_cast<PseudoStates>(left) | static_cast<PseudoStates>(right));
}

// One step of a selector, such as Button.primary:hover or #title. An empty type matches every type.
struct CompoundSelector {
    std::string type;
    std::string name;
    std::vector<std::string> classes;
    PseudoStates states = 0;
};

struct Selector {
    // From the leftmost step to the one that the element itself must match.
    std::vector<CompoundSelector> steps;
    // Between steps[i] and steps[i + 1]: whether the first must be the parent of the second, not just an ancestor.
    std::vector<bool> childOf;
    // Names, then classes and states, then types, packed so that a greater number is more specific.
    std::uint32_t specificity = 0;

    bool Matches(const Element& element) const;
    // Whether a change of the element's state can change what matches below it.
    bool TestsStates() const;
};

struct Declaration {
    std::string property; // Custom properties keep their leading "--".
    std::string value;
    int line = 0;
};

// How far a change of an element's states can change what a sheet's rules match: the element's own rules, and those
// of the elements below it.
struct StateReach {
    bool self = false;
    bool below = false;
};

struct StyleRule {
    Selector selector;
    std::shared_ptr<const std::vector<Declaration>> declarations;
    int order = 0; // The rule's place in the sheet, for rules of equal specificity.
};

class StyleSheet {
public:
    // Throws UiFileError for the first fault: a selector, a property or a value it does not understand.
    static std::shared_ptr<const StyleSheet> Parse(std::string_view text, std::string file);

    const std::string& File() const { return file; }
    std::span<const StyleRule> Rules() const { return rules; }

    // The rules whose last step can match the element, by its name, classes and type: a superset of those that do.
    void CandidatesFor(const Element& element, std::vector<const StyleRule*>& candidates) const;
    // What a change of the element's states in `changed` can restyle through these rules.
    StateReach ReachOfStateChange(const Element& element, PseudoStates changed) const;

private:
    std::string file;
    std::vector<StyleRule> rules;
    // Looks a std::string key up by a string_view, without making a string of it.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using RuleIndex = std::unordered_map<std::string, std::vector<int>, KeyHash, std::equal_to<>>;

    // Rule indices by the last step's name, first class, or type; and those with none of these.
    RuleIndex byName, byClass, byType;
    std::vector<int> universal;
    // The steps that test states, as indices of a rule and of its step.
    std::vector<std::pair<int, int>> stateSteps;
};

// Parses the declarations of an inline style such as "width: 20px; color: red". Throws UiFileError.
std::vector<Declaration> ParseDeclarations(std::string_view text, std::string_view file, int line);

} // namespace soma::ui
