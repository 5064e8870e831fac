/*
 * Holds the parts of the JSON code that need no templates: parsing and writing a tree, and the
 * small operations from which ReadJson and WriteJson build records. Text passes the depth check
 * before the library parses it. Readers throw JsonError with the expected and found types, and
 * ReadAt adds the place as the error passes outwards.
 */
#include "engine/io/json.h"

#include "engine/text/numbers.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace soma {

namespace {

// Copying and writing a tree recurse, so a document from outside must not be arbitrarily deep.
constexpr int kMaxDepth = 64;

[[noreturn]] void FailToRead(std::string_view wanted, const Json& node) {
    throw JsonError(fmt::format("expected {}, found {}", wanted, node.type_name()));
}

void ReadAt(const auto& place, const auto& read) {
    try {
        read();
    } catch (const JsonError& error) {
        // Each level puts its place in front, so a bad member of the third element reads as "cues:
        // 2: seconds: expected a number in range, found boolean".
        throw JsonError(fmt::format("{}: {}", place, error.what()));
    }
}

// Counts open brackets outside strings; whether they match is left to the parser. 64 levels pass
// and the 65th throws.
void CheckDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '"')
            inString = !inString;
        else if (inString)
            at += text[at] == '\\';
        else
            depth += (text[at] == '[' || text[at] == '{') - (text[at] == ']' || text[at] == '}');
        if (depth > kMaxDepth)
            throw JsonError("The JSON is nested too deeply");
    }
}

} // namespace

Json ParseJsonTree(std::string_view text) {
    if (text::IsBlank(text))
        return nullptr;
    CheckDepth(text);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // Only the position is passed on, because the library's own message can quote the text.
        throw JsonError(fmt::format("Malformed JSON at byte {}", error.byte));
    } catch (const Json::exception&) {
        throw JsonError("The JSON holds a number that is out of range");
    }
}

std::string WriteJsonTree(const Json& tree) {
    return tree.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace detail::json {

void WithParsed(std::string_view text, const std::function<void(const Json&)>& use) {
    use(ParseJsonTree(text));
}

std::string WriteBuilt(const std::function<void(Json&)>& build) {
    Json root;
    build(root);
    return WriteJsonTree(root);
}

bool IsNull(const Json& node) {
    return node.is_null();
}

bool ReadBool(const Json& node) {
    if (!node.is_boolean())
        FailToRead("true or false", node);
    return node.get<bool>();
}

// Servers differ on whether they quote a number, so numbers and texts are read as each other.
double ReadReal(const Json& node, double limit) {
    // For a float member the limit is the largest float, so 1e39 is refused here and never reaches
    // a cast that cannot hold it.
    const auto value =
        node.is_number() ? node.get<double>() : text::ParseDouble(node.is_string() ? ReadText(node) : "");
    if (!value || std::abs(*value) > limit)
        FailToRead("a number in range", node);
    return *value;
}

std::int64_t ReadInteger(const Json& node, std::int64_t least, std::int64_t most) {
    // Goes by the digits and not through a double, which would round a large whole number such as
    // 9007199254740993.
    std::string digits = node.is_number() || node.is_string() ? ReadText(node) : "";
    // A number written as 5.0 or 1e3 is held as a real and comes out as "5.0" or "1000.0"; without
    // the ending it reads as a whole number.
    if (digits.ends_with(".0"))
        digits.resize(digits.size() - 2);
    const auto value = text::ParseInt64(digits);
    if (!value || *value < least || *value > most)
        FailToRead("a whole number in range", node);
    return *value;
}

std::string ReadText(const Json& node) {
    if (!node.is_string() && !node.is_number())
        FailToRead("a text", node);
    return node.is_string() ? node.get<std::string>() : node.dump();
}

void ReadElements(const Json& node, const std::function<void(const Json&)>& read) {
    if (!node.is_array())
        FailToRead("a list", node);
    for (std::size_t index = 0; index < node.size(); ++index)
        ReadAt(index, [&] { read(node[index]); });
}

void ReadMembers(const Json& node, const std::function<void(const std::string&, const Json&)>& read) {
    if (!node.is_object())
        FailToRead("an object", node);
    for (const auto& member : node.items())
        ReadAt(member.key(), [&] { read(member.key(), member.value()); });
}

void WriteScalar(Json& node, std::variant<bool, std::int64_t, float, double, std::string_view> value) {
    // A float goes by its shortest decimal form, or 0.1 would be written as 0.10000000149011612.
    if (const float* single = std::get_if<float>(&value))
        value = text::ParseDouble(fmt::to_string(*single)).value_or(*single);
    // The node takes the type of whichever alternative the variant holds.
    std::visit([&](auto scalar) { node = scalar; }, value);
}

void BeginArray(Json& node) {
    // Set even before any element is added, so that an empty vector is written as [] and not as
    // null.
    node = Json::array();
}

void BeginObject(Json& node) {
    node = Json::object();
}

Json& AddElement(Json& array) {
    // The new element starts as null. The reference holds only until the next one is added, which
    // may move the elements, so each must be filled first.
    return array.emplace_back();
}

Json& AddMember(Json& object, std::string_view name) {
    // A member that is not filled afterwards, such as an empty optional, stays null and is written
    // so. As with AddElement, adding another member may move this one.
    return object[std::string(name)];
}

} // namespace detail::json

} // namespace soma
