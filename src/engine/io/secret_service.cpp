#include "engine/io/secret_service.h"

#include "engine/core/console.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace soma::secret_service {

namespace {

const SecretSchema* Schema() {
    static const SecretSchema schema{
        .name = "app.soma.DataKey",
        .flags = SECRET_SCHEMA_NONE,
        .attributes = {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    };
    return &schema;
}

void LogFailure(std::string_view action, GError* error) {
    if (error) {
        LogInfo("The desktop's secret service did not {} the data key: {}", action, error->message);
        g_error_free(error);
    }
}

} // namespace

bool MayRun() {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

std::optional<std::string> Lookup(std::string_view folder) {
    GError* error = nullptr;
    const std::string path(folder);
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "folder", path.c_str(), nullptr);
    LogFailure("give", error);
    if (!found)
        return std::nullopt;
    std::string secret(found);
    secret_password_free(found);
    return secret;
}

bool Store(std::string_view folder, std::string_view secret) {
    GError* error = nullptr;
    const std::string path(folder);
    const std::string value(secret);
    const bool stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Soma: key to the user's data",
                                                   value.c_str(), nullptr, &error, "folder", path.c_str(), nullptr);
    LogFailure("keep", error);
    return stored;
}

} // namespace soma::secret_service
