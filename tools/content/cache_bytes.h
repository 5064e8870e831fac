// The bytes of the tool's caches: plain values and arrays of them written one after another, and read back with every
// length checked against what is left, so that a damaged file reads as none rather than as garbage.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace soma::content {

template <class T>
void AppendBytes(std::string& bytes, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The count, then the values.
template <class T>
void AppendArray(std::string& bytes, const std::vector<T>& values) {
    static_assert(std::is_trivially_copyable_v<T>);
    AppendBytes(bytes, static_cast<std::uint64_t>(values.size()));
    bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

class CacheReader {
public:
    explicit CacheReader(std::string_view bytes) : bytes(bytes) {}

    template <class T>
    bool Take(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (bytes.size() < sizeof value)
            return false;
        std::memcpy(&value, bytes.data(), sizeof value);
        bytes.remove_prefix(sizeof value);
        return true;
    }

    template <class T>
    bool TakeArray(std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint64_t count = 0;
        if (!Take(count) || count > bytes.size() / sizeof(T))
            return false;
        values.resize(count);
        std::memcpy(values.data(), bytes.data(), count * sizeof(T));
        bytes.remove_prefix(count * sizeof(T));
        return true;
    }

    bool AtEnd() const { return bytes.empty(); }

private:
    std::string_view bytes;
};

} // namespace soma::content
