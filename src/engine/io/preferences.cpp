#include "engine/io/preferences.h"

#include "engine/core/console.h"
#include "engine/io/files.h"
#include "engine/io/json.h"

#include <nlohmann/json.hpp>

namespace soma {

namespace {

struct PreferencesFile {
    OrderedMap<std::string, int> ints;
    OrderedMap<std::string, float> floats;
    OrderedMap<std::string, std::string> texts;

    SOMA_JSON(ints, floats, texts)
};

} // namespace

Preferences::Preferences(std::filesystem::path file) : file(std::move(file)) {
    try {
        Load();
    } catch (const std::exception& error) {
        LogWarning("The preferences in {} are unreadable, so the defaults are used: {}", this->file.string(),
                   error.what());
        values.clear();
        KeepAside();
    }
}

Preferences::~Preferences() {
    Save();
}

template <class T>
T Preferences::Get(std::string_view key, T fallback) const {
    const auto found = values.find(key);
    const T* value = found != values.end() ? std::get_if<T>(&found->second) : nullptr;
    return value ? *value : fallback;
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    return Get(key, fallback);
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    return Get(key, fallback);
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    return Get(key, std::string(fallback));
}

void Preferences::DeleteKey(std::string_view key) {
    changed |= values.erase(std::string(key)) > 0;
}

void Preferences::Save() {
    if (!changed)
        return;
    PreferencesFile content;
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value))
            content.ints[key] = *number;
        else if (const float* real = std::get_if<float>(&value))
            content.floats[key] = *real;
        else
            content.texts[key] = std::get<std::string>(value);
    }
    try {
        files::Replace(file, ToJson(content));
        changed = false;
    } catch (const std::exception& error) {
        LogError("The preferences were not saved: {}", error.what());
    }
}

void Preferences::Set(std::string_view key, Value value) {
    const auto [entry, added] = values.try_emplace(std::string(key));
    changed |= added || entry->second != value;
    entry->second = std::move(value);
}

void Preferences::Load() {
    const auto text = files::Read(file);
    if (!text)
        return;
    const Json root = ParseJsonTree(*text);
    if (!root.is_object())
        throw JsonError("The file holds no object");
    // A value that does not fit its type, such as a number out of range, is lost alone.
    const auto readGroup = [&]<class T>(const char* group, std::type_identity<T>) {
        const auto found = root.find(group);
        if (found == root.end() || found->is_null())
            return;
        if (!found->is_object())
            throw JsonError(fmt::format("{}: expected an object", group));
        for (const auto& [key, node] : found->items()) {
            if (node.is_null())
                continue;
            try {
                T value{};
                ReadJson(node, value);
                values.try_emplace(key, std::move(value));
            } catch (const JsonError& error) {
                LogWarning("The preference {} in {} is left out: {}", key, file.string(), error.what());
            }
        }
    };
    readGroup("ints", std::type_identity<int>());
    readGroup("floats", std::type_identity<float>());
    readGroup("texts", std::type_identity<std::string>());
}

void Preferences::KeepAside() {
    std::error_code error;
    std::filesystem::path aside = file.string() + ".damaged";
    for (int number = 2; std::filesystem::exists(aside, error); ++number)
        aside = fmt::format("{}.{}.damaged", file.string(), number);
    std::filesystem::rename(file, aside, error);
    if (error)
        LogError("Cannot keep {} aside: {}", file.string(), error.message());
}

} // namespace soma
