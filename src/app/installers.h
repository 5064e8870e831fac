#pragma once

namespace soma {

class Container;

// Binds the services that everything else uses: log, settings, localisation and analytics.
void InstallCoreServices(Container& container);

// Binds the client of the backend, and the remote configuration that it fetches.
void InstallDataServices(Container& container);

// Binds the tables that describe the body.
void InstallCatalogues(Container& container);

} // namespace soma
