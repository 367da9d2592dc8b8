// libsecret comes before any Qt header: its GLib headers use the name "signals".
#include <libsecret/secret.h>

#include "LegacySecret.h"

namespace brelo {

namespace {

const SecretSchema& legacySchema() {
    // Items are matched by their attributes alone, whatever schema stored them.
    static const SecretSchema schema = {
        "com.korvale.brelo.smtp",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return schema;
}

void cleared(GObject*, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    secret_password_clear_finish(result, &error);
    if (error)
        g_error_free(error);
}

} // namespace

void clearLegacyMailSecret() {
    secret_password_clear(&legacySchema(), nullptr, cleared, nullptr, "service",
                          "com.korvale.brelo.smtp", "account", "smtp-password", nullptr);
}

} // namespace brelo
