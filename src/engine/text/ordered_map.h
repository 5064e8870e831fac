// A map and a set that go through their entries in the order of insertion. Lookups take constant time; erasing takes
// time in proportion to the size. As with a vector, inserting invalidates references.
#pragma once

#include "engine/text/text.h"

#include <initializer_list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace soma {

// How keys are compared: each policy gives the form under which a key is filed.
struct ExactKey {
    template <class Key>
    static const Key& Canonical(const Key& key) {
        return key;
    }
};

struct IgnoreCase {
    static std::string Canonical(std::string_view key) { return text::FoldCase(key); }
};

template <class Key, class Value, class Policy = ExactKey>
class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> initial) {
        for (const Entry& entry : initial)
            TryAdd(entry.first, entry.second);
    }

    const Value* Find(const Key& key) const {
        const auto found = positions.find(Policy::Canonical(key));
        return found != positions.end() ? &entries[found->second].second : nullptr;
    }
    Value* Find(const Key& key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    bool Contains(const Key& key) const { return Find(key) != nullptr; }

    // Leaves an entry that is already there as it is, and then gives false.
    bool TryAdd(const Key& key, Value value) {
        const bool added = positions.try_emplace(Policy::Canonical(key), entries.size()).second;
        if (added)
            entries.emplace_back(key, std::move(value));
        return added;
    }

    // An entry keeps its place and the spelling of its key when it gets another value.
    Value& operator[](const Key& key) {
        TryAdd(key, Value());
        return *Find(key);
    }

    bool Erase(const Key& key) {
        const auto erased = positions.extract(Policy::Canonical(key));
        if (!erased)
            return false;
        entries.erase(entries.begin() + erased.mapped());
        for (auto& filed : positions)
            filed.second -= filed.second > erased.mapped();
        return true;
    }

    void Clear() { *this = {}; }

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    bool operator==(const OrderedMap& other) const { return entries == other.entries; }

private:
    std::vector<Entry> entries;
    std::unordered_map<Key, std::size_t> positions;
};

template <class Key, class Policy = ExactKey>
class OrderedSet {
public:
    using value_type = Key;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<Key> initial) { AddAll(initial); }

    bool Contains(const Key& key) const { return filed.contains(Policy::Canonical(key)); }

    // False when it was already there.
    bool Add(const Key& key) {
        const bool added = filed.insert(Policy::Canonical(key)).second;
        if (added)
            keys.push_back(key);
        return added;
    }

    template <class Keys>
    void AddAll(const Keys& more) {
        for (const auto& key : more)
            Add(Key(key));
    }

    bool Erase(const Key& key) {
        const auto erased = filed.extract(Policy::Canonical(key));
        if (erased)
            std::erase_if(keys, [&](const Key& held) { return Policy::Canonical(held) == erased.value(); });
        return !erased.empty();
    }

    void Clear() { *this = {}; }
    const std::vector<Key>& Items() const { return keys; }

    auto begin() const { return keys.begin(); }
    auto end() const { return keys.end(); }
    std::size_t size() const { return keys.size(); }
    bool empty() const { return keys.empty(); }
    bool operator==(const OrderedSet& other) const { return keys == other.keys; }

private:
    std::vector<Key> keys;
    std::unordered_set<Key> filed;
};

} // namespace soma
