// What a screen is opened with: one argument record, a plain struct of the screen's own, carried type-erased by the
// registry and the navigation and read typed, once, by the screen's presenter (ScreenPresenterOf).
#pragma once

#include <any>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace soma {

namespace detail {

// The name of a class without its namespaces, such as "HomeView"; the class may be incomplete.
template <class T>
std::string_view SimpleTypeName() {
    static const std::string_view name = [signature = std::string_view(__PRETTY_FUNCTION__)] {
        const std::size_t start = signature.find("T = ") + 4;
        std::string_view full = signature.substr(start, signature.rfind(']') - start);
        if (const std::size_t colon = full.rfind("::"); colon != full.npos)
            full.remove_prefix(colon + 2);
        return full;
    }();
    return name;
}

// A record whose member `key` names the content it opens, which the launch may reopen.
template <class Record>
concept KeyedRecord = requires(const Record& record) {
    { record.key } -> std::convertible_to<const std::string&>;
};

} // namespace detail

class ScreenArgs {
public:
    // No record: the screen opens with its default one.
    ScreenArgs() = default;
    // Implicit, so that a caller writes Open<View>(ViewArgs{.member = value}).
    template <class Record>
        requires(!std::same_as<std::decay_t<Record>, ScreenArgs> && std::is_class_v<std::decay_t<Record>>)
    ScreenArgs(Record&& record)
        : value(std::forward<Record>(record)),
          typeName(detail::SimpleTypeName<std::decay_t<Record>>()),
          keyOf(&KeyOf<std::decay_t<Record>>) {}

    bool IsEmpty() const { return !value.has_value(); }
    // The record when it is one of this type; none when the record is absent or of another type.
    template <class Record>
    const Record* Get() const {
        return std::any_cast<Record>(&value);
    }
    template <class Record>
    bool Holds() const {
        return Get<Record>() != nullptr;
    }
    // The record's type for messages; "none" when there is no record.
    std::string_view TypeName() const { return typeName; }
    // The record's member `key` where it has one; none otherwise.
    const std::string* Key() const { return keyOf ? keyOf(value) : nullptr; }

private:
    template <class Record>
    static const std::string* KeyOf(const std::any& value) {
        if constexpr (detail::KeyedRecord<Record>)
            return &std::any_cast<const Record&>(value).key;
        else
            return nullptr;
    }

    std::any value;
    std::string_view typeName = "none";
    const std::string* (*keyOf)(const std::any&) = nullptr;
};

} // namespace soma
