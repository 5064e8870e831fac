// The key of a text in the screens' string table. A key in the code is written "viewer.modelTitle"_text, so that a test
// finds every key that the code asks for and fails on one that a language lacks.
#pragma once

#include <cstddef>
#include <string_view>

namespace soma {

class TextKey {
public:
    // A key made at run time from a table of keys; the table's own test lists every key it makes.
    static constexpr TextKey Made(std::string_view key) { return TextKey(key); }

    constexpr std::string_view View() const { return key; }
    constexpr operator std::string_view() const { return key; }
    constexpr bool operator==(const TextKey&) const = default;

private:
    constexpr explicit TextKey(std::string_view key) : key(key) {}
    friend consteval TextKey operator""_text(const char* key, std::size_t size);

    std::string_view key;
};

consteval TextKey operator""_text(const char* key, std::size_t size) {
    return TextKey({key, size});
}

} // namespace soma
