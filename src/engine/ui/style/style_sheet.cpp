/*
 * Turns style sheet text into rules and finds the rules that may apply to an element. A Reader
 * walks the text while counting lines. StyleSheet::Parse cuts it into selectors and declaration
 * blocks, checks both at once, and throws a UiFileError with file and line on the first mistake.
 * Each rule is filed under one key of its last selector step, so that CandidatesFor can gather a
 * short list, which Selector::Matches can then test from the element upwards. Steps that test
 * states are also listed apart, for ReachOfStateChange to tell whom a state change may touch.
 */
#include "engine/ui/style/style_sheet.h"

#include "engine/ui/element.h"
#include "engine/ui/style/properties.h"
#include "engine/ui/style/style_values.h"

namespace soma::ui {
namespace {

struct NamedState {
    std::string_view name;
    PseudoState state;
};

// The states a selector can name after a colon; ParseSelector rejects a name that has no row here.
constexpr NamedState kStates[] = {
    {"hover", PseudoState::Hover},       {"active", PseudoState::Active},   {"focus", PseudoState::Focus},
    {"disabled", PseudoState::Disabled}, {"checked", PseudoState::Checked},
};

// Bytes from 0x80 up count as name characters, so UTF-8 letters outside ASCII work in names. The
// cast is needed because isalnum is undefined for negative values, which a plain char can hold.
bool IsNameCharacter(char character) {
    return std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '_' ||
           static_cast<unsigned char>(character) >= 0x80;
}

// Reads a sheet, keeping count of lines for its errors.
class Reader {
public:
    // Keeps views of the text and the file name, so both must outlive the reader. A firstLine
    // above 1 gives correct line numbers for text that starts further down in a file.
    Reader(std::string_view text, std::string_view file, int firstLine) : text(text), file(file), line(firstLine) {}

    [[noreturn]] void Fail(std::string_view message) const { throw UiFileError(file, line, message); }

    bool AtEnd() {
        SkipSpaceAndComments();
        return at >= text.size();
    }

    void SkipSpaceAndComments() {
        while (at < text.size()) {
            if (std::isspace(static_cast<unsigned char>(text[at]))) {
                line += text[at++] == '\n';
            } else if (text.substr(at, 2) == "/*") {
                const std::size_t end = text.find("*/", at + 2);
                if (end == std::string_view::npos)
                    Fail("a comment is not closed");
                // The line is advanced after the closing check, so an unclosed comment is reported
                // at the line where it opens.
                line += static_cast<int>(std::count(text.begin() + at, text.begin() + end, '\n'));
                at = end + 2;
            } else {
                break;
            }
        }
    }

    // Up to one of the stop characters outside quotes and parentheses, with comments left out. The stop stays.
    std::string Until(std::string_view stops) {
        std::string taken;
        int depth = 0;
        char quote = 0;
        while (at < text.size()) {
            const char character = text[at];
            if (!quote && text.substr(at, 2) == "/*") {
                const std::size_t end = text.find("*/", at + 2);
                if (end == std::string_view::npos)
                    Fail("a comment is not closed");
                line += static_cast<int>(std::count(text.begin() + at, text.begin() + end, '\n'));
                at = end + 2;
                taken += ' ';
                continue;
            }
            // Tested before the character is taken, so the caller finds the stop with Peek and
            // must Skip it. Inside quotes or parentheses a stop is plain text: with ";" as the
            // stop, "url(a;b);" yields "url(a;b)".
            if (!quote && depth == 0 && stops.find(character) != std::string_view::npos)
                break;
            // Inside quotes only the same quote mark has meaning, so parentheses there do not
            // change the depth, nor does the other kind of quote end the string.
            if (quote)
                quote = character == quote ? 0 : quote;
            else if (character == '"' || character == '\'')
                quote = character;
            else if (character == '(')
                ++depth;
            else if (character == ')')
                --depth;
            line += character == '\n';
            taken += character;
            ++at;
        }
        return taken;
    }

    // Gives '\0' at the end of the text, which lets callers compare without checking the bounds
    // first.
    char Peek() const { return at < text.size() ? text[at] : '\0'; }
    void Skip() { ++at; }
    int Line() const { return line; }
    std::string_view File() const { return file; }

private:
    std::string_view text;
    std::string_view file;
    int line;
    std::size_t at = 0;
};

// Returns a view into the text it was given, so the result is valid only as long as that text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Moves `at` past the name. When no name character stands there, the result is empty and `at`
// stays put, which ParseSelector reports as a missing name.
std::string ReadName(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && IsNameCharacter(text[at]))
        ++at;
    return std::string(text.substr(start, at - start));
}

// Reads steps from left to right, where a space means any ancestor and ">" the direct parent. The
// reader serves only to report errors with its file and line. The result has at least one step,
// and childOf has one entry fewer than steps: "a > b c" gives three steps and childOf {true,
// false}.
Selector ParseSelector(std::string_view text, const Reader& reader) {
    Selector selector;
    std::uint32_t names = 0, classes = 0, types = 0;
    bool child = false;
    std::size_t at = 0;
    const auto fail = [&](std::string_view why) { reader.Fail(fmt::format("{} in the selector \"{}\"", why, text)); };
    while (true) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at >= text.size())
            break;
        if (text[at] == '>') {
            // A ">" needs a step before it and may not follow another ">".
            if (selector.steps.empty() || child)
                fail("a misplaced \">\"");
            child = true;
            ++at;
            continue;
        }
        CompoundSelector step;
        bool any = false;
        // A "*" leaves the type empty, which MatchesStep accepts for any element, and adds nothing
        // to the specificity.
        if (text[at] == '*') {
            ++at;
            any = true;
        } else if (IsNameCharacter(text[at])) {
            step.type = ReadName(text, at);
            ++types;
            any = true;
        }
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '>') {
            const char kind = text[at++];
            const std::string name = ReadName(text, at);
            if (name.empty())
                fail("a name is missing");
            if (kind == '#') {
                step.name = name;
                ++names;
            } else if (kind == '.') {
                step.classes.push_back(name);
                ++classes;
            } else if (kind == ':') {
                const auto* state = std::ranges::find(kStates, name, &NamedState::name);
                if (state == std::end(kStates))
                    fail(fmt::format("the unknown state \":{}\"", name));
                // States add up, so ":hover:focus" asks for both at once. Each counts like a class
                // in the specificity.
                step.states |= static_cast<PseudoStates>(state->state);
                ++classes;
            } else {
                fail(fmt::format("the unexpected \"{}\"", kind));
            }
            any = true;
        }
        if (!any)
            fail("an empty step");
        // The first step has nothing before it, so the link is stored from the second step on;
        // childOf[i] joins steps[i] to steps[i + 1].
        if (!selector.steps.empty())
            selector.childOf.push_back(child);
        child = false;
        selector.steps.push_back(std::move(step));
    }
    if (selector.steps.empty() || child)
        fail("a step is missing");
    // Packs the counts so that one integer comparison ranks names over classes and states, and
    // those over types. "#a .b.c:hover d" has 1, 3 and 1, giving 65536 + 768 + 1 = 66305. The cap
    // of 255 keeps a large count from spilling into the next rank.
    selector.specificity = std::min(names, 255u) << 16 | std::min(classes, 255u) << 8 | std::min(types, 255u);
    return selector;
}

// Whether the element matches the step; without `states`, whatever its states are.
bool MatchesStep(const CompoundSelector& step, const Element& element, bool states = true) {
    if (!step.type.empty() && step.type != element.TypeName())
        return false;
    if (!step.name.empty() && step.name != element.Name())
        return false;
    if (states && (element.States() & step.states) != step.states)
        return false;
    return std::ranges::all_of(step.classes, [&](const std::string& name) { return element.HasClass(name); });
}

// Whether steps[0..last] match with the last one at the element.
bool MatchesFrom(const Selector& selector, std::size_t last, const Element* element) {
    if (!MatchesStep(selector.steps[last], *element))
        return false;
    if (last == 0)
        return true;
    const bool childOf = selector.childOf[last - 1];
    // Tries further ancestors when a nearer one fails, because the nearest match may be the wrong
    // one. For "a > b c" with c inside b inside b inside a, the inner b fails as its parent is not
    // a, but the outer b succeeds. After ">" only the direct parent gets a try.
    for (const Element* ancestor = element->Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (MatchesFrom(selector, last - 1, ancestor))
            return true;
        if (childOf)
            return false;
    }
    return false;
}

// Reads declarations up to `end` or the end of the text and leaves the reader there, so a caller
// that needs the closing character must check for it.
void ParseDeclarationsInto(Reader& reader, std::vector<Declaration>& declarations, char end) {
    while (true) {
        reader.SkipSpaceAndComments();
        if (reader.Peek() == end || reader.Peek() == '\0')
            return;
        // Kept because reading the value can cross lines, while errors about the property or its
        // value should point at where the declaration starts.
        const int line = reader.Line();
        // Until returns a temporary and Trimmed a view into it, so the copy into a string has to
        // happen within this statement.
        const std::string property(Trimmed(reader.Until(std::string(":;") + end)));
        if (reader.Peek() != ':')
            reader.Fail(fmt::format("\"{}\" has no value", property));
        reader.Skip();
        const std::string value(Trimmed(reader.Until(std::string(";") + end)));
        // The last declaration of a block may go without its semicolon.
        if (reader.Peek() == ';')
            reader.Skip();
        if (property.starts_with("--")) {
            if (property.size() == 2)
                reader.Fail("a custom property has no name");
        } else {
            if (!IsKnownProperty(property))
                throw UiFileError(reader.File(), line, fmt::format("unknown property \"{}\"", property));
            // A value that uses var( is stored unchecked, as are custom properties. Other values
            // are applied to a scratch style merely to learn whether they are accepted.
            if (value.find("var(") == std::string::npos) {
                ComputedStyle scratch;
                if (!ApplyProperty(scratch, property, value))
                    throw UiFileError(reader.File(), line,
                                      fmt::format("\"{}\" is not a value of \"{}\"", value, property));
            }
        }
        declarations.push_back({property, value, line});
    }
}

} // namespace

// The what() text reads like "menu.css:12: a rule is not closed", while the three parts are also
// kept separately.
UiFileError::UiFileError(std::string_view file, int line, std::string_view message)
    : runtime_error(fmt::format("{}:{}: {}", file, line, message)), file(file), line(line), message(message) {}

// Starts at the last step, the one that describes the element itself. Needs a selector with at
// least one step, as ParseSelector produces.
bool Selector::Matches(const Element& element) const {
    return MatchesFrom(*this, steps.size() - 1, &element);
}

bool Selector::TestsStates() const {
    return std::ranges::any_of(steps, [](const CompoundSelector& step) { return step.states != 0; });
}

std::shared_ptr<const StyleSheet> StyleSheet::Parse(std::string_view text, std::string file) {
    auto sheet = std::make_shared<StyleSheet>();
    // Moved into the sheet first, since the reader keeps just a view of the name.
    sheet->file = std::move(file);
    Reader reader(text, sheet->file, 1);
    while (!reader.AtEnd()) {
        const int line = reader.Line();
        // Stopping at "}" as well makes a stray closing brace an error instead of part of a
        // selector.
        const std::string selectors = reader.Until("{}");
        if (reader.Peek() != '{')
            throw UiFileError(sheet->file, line, "a rule has no \"{\"");
        reader.Skip();
        auto declarations = std::make_shared<std::vector<Declaration>>();
        ParseDeclarationsInto(reader, *declarations, '}');
        if (reader.Peek() != '}')
            throw UiFileError(sheet->file, line, "a rule is not closed");
        reader.Skip();
        for (const std::string_view part : SplitValue(selectors, true)) {
            // The main reader is already past the block, so a second one set to the rule's first
            // line reports selector errors.
            const Reader at(text, sheet->file, line);
            // Selectors that share a block become separate rules pointing to the same
            // declarations. The order equals the rule's position in `rules`, which the index lists
            // below rely on.
            StyleRule rule{ParseSelector(Trimmed(part), at), declarations, static_cast<int>(sheet->rules.size())};
            const CompoundSelector& last = rule.selector.steps.back();
            const int index = rule.order;
            // The last step has to match the element itself, so one of its keys is enough to find
            // the rule. It goes into a single list, by name, else first class, else type:
            // "#ok.primary" is filed under "ok" alone.
            if (!last.name.empty())
                sheet->byName[last.name].push_back(index);
            else if (!last.classes.empty())
                sheet->byClass[last.classes.front()].push_back(index);
            else if (!last.type.empty())
                sheet->byType[last.type].push_back(index);
            else
                sheet->universal.push_back(index);
            for (std::size_t step = 0; step < rule.selector.steps.size(); ++step)
                if (rule.selector.steps[step].states != 0)
                    sheet->stateSteps.emplace_back(index, static_cast<int>(step));
            sheet->rules.push_back(std::move(rule));
        }
    }
    return sheet;
}

// Appends rules that share a key with the element; their full selectors are still untested, and
// they come grouped by key, not in sheet order. The pointers lead into the sheet's own rules, so
// the sheet must outlive them.
void StyleSheet::CandidatesFor(const Element& element, std::vector<const StyleRule*>& candidates) const {
    const auto add = [&](const std::vector<int>& indices) {
        for (const int index : indices)
            candidates.push_back(&rules[index]);
    };
    const auto addFrom = [&](const RuleIndex& map, std::string_view key) {
        if (const auto found = map.find(key); found != map.end())
            add(found->second);
    };
    if (!element.Name().empty())
        addFrom(byName, element.Name());
    for (const std::string& name : element.Classes())
        addFrom(byClass, name);
    addFrom(byType, element.TypeName());
    add(universal);
}

StateReach StyleSheet::ReachOfStateChange(const Element& element, PseudoStates changed) const {
    StateReach reach;
    for (const auto& [rule, step] : stateSteps) {
        const Selector& selector = rules[static_cast<std::size_t>(rule)].selector;
        const CompoundSelector& tested = selector.steps[static_cast<std::size_t>(step)];
        // The element's states are left out of the match, because they are what is changing; its
        // type, name and classes must still fit.
        if ((tested.states & changed) == 0 || !MatchesStep(tested, element, false))
            continue;
        (static_cast<std::size_t>(step) + 1 == selector.steps.size() ? reach.self : reach.below) = true;
        if (reach.self && reach.below)
            break;
    }
    return reach;
}

// Reads bare declarations without braces. With '\0' as the end character, the list runs to the end
// of the text, and a "}" does not close it.
std::vector<Declaration> ParseDeclarations(std::string_view text, std::string_view file, int line) {
    Reader reader(text, file, line);
    std::vector<Declaration> declarations;
    ParseDeclarationsInto(reader, declarations, '\0');
    return declarations;
}

} // namespace soma::ui
