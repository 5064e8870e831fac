#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace soma {

namespace detail {

// What is still known of an object after it is gone.
struct Lifetime {
    std::uint64_t id = 0;
    bool destroyed = false;
    bool deleted = false;
};

} // namespace detail

// The base of everything that a Handle can point to or that has member coroutines. Own it through std::shared_ptr, so
// that its tasks can keep it alive; if it is deleted under a waiting task all the same, that task never resumes.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    // A copy is another object: handles to the original do not follow it.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    // A destroyed object may stay in memory while one of its tasks runs, but no handle reaches it.
    bool IsDestroyed() const { return lifetime->destroyed; }

    // Unique in the process, and rising with the order of creation.
    std::uint64_t InstanceId() const { return lifetime->id; }

protected:
    void MarkDestroyed() { lifetime->destroyed = true; }

private:
    template <class>
    friend class Handle;
    friend class TaskFrame;

    std::shared_ptr<detail::Lifetime> lifetime;
};

// Another owner of an object that a std::shared_ptr already owns.
template <std::derived_from<Object> T>
std::shared_ptr<T> Share(T& object) {
    return {object.shared_from_this(), &object};
}

class NullHandleError : public std::logic_error {
public:
    NullHandleError() : logic_error("The object was destroyed or never set") {}
};

// A weak reference to an Object. It reads as null once the target is destroyed, but keeps its identity, so it stays
// usable as a map key. Dereferencing a null handle throws.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : target(object), lifetime(object ? object->Object::lifetime : nullptr) {}
    Handle(T& object) : Handle(&object) {}
    template <class Derived>
        requires std::convertible_to<Derived*, T*>
    Handle(const Handle<Derived>& other) : target(other.Get()), lifetime(other.lifetime) {}

    T* Get() const { return lifetime && !lifetime->destroyed ? target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!Get())
            throw NullHandleError();
        return *target;
    }

    // The target's InstanceId, also after its destruction; 0 for a handle that never had one.
    std::uint64_t Id() const { return lifetime ? lifetime->id : 0; }

    friend bool operator==(const Handle& handle, std::nullptr_t) { return !handle; }
    friend bool operator==(const Handle& left, const Handle& right) { return left.Id() == right.Id(); }
    friend std::strong_ordering operator<=>(const Handle& left, const Handle& right) {
        return left.Id() <=> right.Id();
    }

private:
    template <class>
    friend class Handle;

    T* target = nullptr;
    std::shared_ptr<const detail::Lifetime> lifetime;
};

} // namespace soma

template <class T>
struct std::hash<soma::Handle<T>> {
    std::size_t operator()(const soma::Handle<T>& handle) const { return handle.Id(); }
};
