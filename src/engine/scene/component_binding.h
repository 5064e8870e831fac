#pragma once

#include "engine/core/container.h"
#include "engine/scene/scene.h"

namespace soma {

// Binds a service that is also a component. The container constructs it like any other and attaches it to a new object
// of that name.
template <std::derived_from<Component> T, class... Args>
Container::Binding<T> BindComponent(Container& container, std::string objectName, Args... args) {
    return container.BindFactory<T>([=](Container& services) {
        const auto component = services.Create<T>(args...);
        services.Get<Scene>().Create(objectName).Attach(component);
        return component;
    });
}

} // namespace soma
