/*
 * Gives each object a Lifetime record that can outlive it, with ids counted from 1.
 */
#include "engine/core/object.h"

#include <atomic>

namespace soma {

Object::Object() : lifetime(std::make_shared<detail::Lifetime>()) {
    static std::atomic<std::uint64_t> lastId;
    lifetime->id = ++lastId;
}

Object::~Object() {
    lifetime->destroyed = true;
    lifetime->deleted = true;
}

} // namespace soma
