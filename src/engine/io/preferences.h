#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace soma {

// Small values by key, in one file that only the user can read. A key holds one type at a time; asked for as another,
// it gives the fallback. Nothing here throws. Main thread only.
class Preferences {
public:
    // A file that cannot be understood is renamed to end in ".damaged", and the preferences start empty. A value that
    // does not fit its type, such as a number out of range, is left out alone.
    explicit Preferences(std::filesystem::path file);
    // Saves.
    ~Preferences();
    Preferences(const Preferences&) = delete;

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const { return values.contains(key); }

    void SetInt(std::string_view key, int value) { Set(key, value); }
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
    void DeleteKey(std::string_view key);

    // Writes the file if anything changed. A failure is logged and leaves the old file; the next save tries again.
    void Save();

private:
    using Value = std::variant<int, float, std::string>;

    template <class T>
    T Get(std::string_view key, T fallback) const;
    void Set(std::string_view key, Value value);
    void Load();
    void KeepAside();

    std::filesystem::path file;
    std::map<std::string, Value, std::less<>> values;
    bool changed = false;
};

} // namespace soma
