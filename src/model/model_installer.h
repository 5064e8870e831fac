#pragma once

namespace soma {

class Container;

// Binds the layers, tools and pins of the model.
void InstallModelTools(Container& container);

} // namespace soma
