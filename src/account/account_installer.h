#pragma once

namespace soma {

class Container;
class ScreenRegistry;

// Binds the account services, the browser's and the provider's sign-ins.
void InstallAccounts(Container& container);
// Adds the account screens.
void AddAccountScreens(ScreenRegistry& registry);

} // namespace soma
