// Records to and from JSON. A record lists its members once:
//
//     struct Cue {
//         std::string name;
//         double seconds = 0;
//
//         SOMA_JSON(name, seconds)
//     };
//
// They are written in that order under those names. On reading, a member that is missing or null keeps its default
// and an unknown one is ignored. Members may be numbers, enumerations, texts, optionals, vectors, maps from text
// (OrderedMap) and other records. In a list or a map, a null reads as the empty text where texts are wanted, and is
// left out otherwise.
//
// Code that walks a loosely typed document includes <nlohmann/json.hpp> and uses ParseJsonTree.
#pragma once

#include "engine/text/ordered_map.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <variant>

#define SOMA_JSON(...)                                                                                                 \
    static constexpr std::string_view kJsonNames = #__VA_ARGS__;                                                       \
    auto JsonMembers() {                                                                                               \
        return std::tie(__VA_ARGS__);                                                                                  \
    }                                                                                                                  \
    auto JsonMembers() const {                                                                                         \
        return std::tie(__VA_ARGS__);                                                                                  \
    }

namespace soma {

using Json = nlohmann::ordered_json;

// Says where the text went wrong and never quotes it, since it may hold a secret.
class JsonError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

// A blank text gives null. Throws JsonError.
Json ParseJsonTree(std::string_view text);
// Compact. Bytes that are not UTF-8 become U+FFFD.
std::string WriteJsonTree(const Json& tree);

namespace detail::json {

// The few operations on a tree that the templates need. They keep the library's header out of every record's.
void WithParsed(std::string_view text, const std::function<void(const Json&)>& use);
std::string WriteBuilt(const std::function<void(Json&)>& build);
bool IsNull(const Json& node);
bool ReadBool(const Json& node);
double ReadReal(const Json& node, double limit);
std::int64_t ReadInteger(const Json& node, std::int64_t least, std::int64_t most);
std::string ReadText(const Json& node);
void ReadElements(const Json& node, const std::function<void(const Json&)>& read);
void ReadMembers(const Json& node, const std::function<void(const std::string&, const Json&)>& read);
void WriteScalar(Json& node, std::variant<bool, std::int64_t, float, double, std::string_view> value);
void BeginArray(Json& node);
void BeginObject(Json& node);
Json& AddElement(Json& array);
Json& AddMember(Json& object, std::string_view name);

// Takes the first name off a list that SOMA_JSON has made.
constexpr std::string_view TakeName(std::string_view& names) {
    const std::string_view name = names.substr(0, names.find(','));
    names.remove_prefix(std::min(names.find_first_not_of(", ", name.size()), names.size()));
    return name;
}

template <class T, template <class...> class Template>
inline constexpr bool kIs = false;
template <template <class...> class Template, class... Args>
inline constexpr bool kIs<Template<Args...>, Template> = true;

} // namespace detail::json

// Throws JsonError when the node does not fit.
template <class T>
void ReadJson(const Json& node, T& value) {
    using namespace detail::json;
    const auto readItem = []<class Item>(const Json& itemNode, std::type_identity<Item>, auto add) {
        if (IsNull(itemNode) && !std::is_same_v<Item, std::string>)
            return;
        Item item{};
        ReadJson(itemNode, item);
        add(std::move(item));
    };

    if (IsNull(node))
        return;
    if constexpr (std::is_same_v<T, bool>) {
        value = ReadBool(node);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        ReadJson(node, number);
        value = static_cast<T>(number);
    } else if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        value = static_cast<T>(ReadInteger(node, Limits::min(), std::min<std::uint64_t>(Limits::max(), INT64_MAX)));
    } else if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(ReadReal(node, std::numeric_limits<T>::max()));
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = ReadText(node);
    } else if constexpr (kIs<T, std::optional>) {
        ReadJson(node, value.emplace(typename T::value_type{}));
    } else if constexpr (kIs<T, std::vector>) {
        value.clear();
        ReadElements(node, [&](const Json& element) {
            readItem(element, std::type_identity<typename T::value_type>(),
                     [&](auto item) { value.push_back(std::move(item)); });
        });
    } else if constexpr (kIs<T, OrderedMap>) {
        value.Clear();
        ReadMembers(node, [&](const std::string& name, const Json& member) {
            readItem(member, std::type_identity<typename T::Entry::second_type>(),
                     [&](auto item) { value[name] = std::move(item); });
        });
    } else {
        ReadMembers(node, [&](const std::string& name, const Json& member) {
            std::string_view names = T::kJsonNames;
            std::apply([&](auto&... fields) { ((TakeName(names) == name ? ReadJson(member, fields) : void()), ...); },
                       value.JsonMembers());
        });
    }
}

template <class T>
void WriteJson(Json& node, const T& value) {
    using namespace detail::json;
    if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T>) {
        WriteScalar(node, value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        WriteScalar(node, static_cast<std::int64_t>(value));
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        WriteScalar(node, std::string_view(value));
    } else if constexpr (kIs<T, std::optional>) {
        if (value)
            WriteJson(node, *value);
    } else if constexpr (kIs<T, std::vector>) {
        BeginArray(node);
        for (const auto& element : value)
            WriteJson(AddElement(node), element);
    } else if constexpr (kIs<T, OrderedMap>) {
        BeginObject(node);
        for (const auto& [name, member] : value)
            WriteJson(AddMember(node, name), member);
    } else {
        BeginObject(node);
        std::string_view names = T::kJsonNames;
        std::apply([&](const auto&... fields) { (WriteJson(AddMember(node, TakeName(names)), fields), ...); },
                   value.JsonMembers());
    }
}

// Reads a list element by element: one that does not fit is left out and named to `skipped`, with its place and
// error, so that a bad record loses nothing else. Throws JsonError when the node is neither a list nor null.
template <class T>
std::vector<T> ReadJsonEach(const Json& node, const std::function<void(const std::string&)>& skipped) {
    std::vector<T> items;
    if (detail::json::IsNull(node))
        return items;
    std::size_t index = 0;
    detail::json::ReadElements(node, [&](const Json& element) {
        try {
            T item{};
            ReadJson(element, item);
            items.push_back(std::move(item));
        } catch (const JsonError& error) {
            skipped(std::to_string(index) + ": " + error.what());
        }
        ++index;
    });
    return items;
}

// Nothing for a blank text or null. Throws JsonError.
template <class T>
std::optional<T> ParseJson(std::string_view text) {
    std::optional<T> value;
    detail::json::WithParsed(text, [&](const Json& root) { ReadJson(root, value); });
    return value;
}

template <class T>
std::string ToJson(const T& value) {
    return detail::json::WriteBuilt([&](Json& root) { WriteJson(root, value); });
}

} // namespace soma
