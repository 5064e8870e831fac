#pragma once

namespace soma {

class Container;

// Binds the quiz engine, its records and the phrases of the results.
void InstallStudy(Container& container);

} // namespace soma
