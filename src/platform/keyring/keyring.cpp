#include "platform/keyring/keyring.h"

#include <libsecret/secret.h>

namespace orbilo::platform {
namespace {

constexpr const char* kSchemaName = "de.orbilo.Orbilo.Sync";

const SecretSchema* schema() {
  static const SecretSchema s = {kSchemaName,
                                 SECRET_SCHEMA_NONE,
                                 {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

// The entry's name in the lookup: a hash of server and user. vdirsyncer
// reads its fetch command's arguments as paths and normalises them
// ("http://host/" becomes "http:/host"), so the URL itself cannot be one.
std::string accountOf(const KeyringEntry& entry) {
  const std::string both = entry.server + '\n' + entry.user;
  gchar* hex =
      g_compute_checksum_for_string(G_CHECKSUM_SHA256, both.c_str(), static_cast<gssize>(both.size()));
  std::string account = hex;
  g_free(hex);
  return account;
}

// Takes the GError and gives its message, for the German texts.
std::string messageOf(GError* error) {
  std::string text = error && error->message ? error->message : "unbekannter Fehler";
  if (error) g_error_free(error);
  return text;
}

KeyringAnswer failedWith(const char* what, GError* error) {
  return {false, false, std::string(what) + " (" + messageOf(error) + ")."};
}

}  // namespace

std::string keyringMissing() {
  GError* error = nullptr;
  // A service of our own, not the process-wide one: the session bus named
  // in the environment may have changed since an earlier question.
  SecretService* service =
      secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (!service)
    return "Kein Schlüsselbund (Secret Service) auf dem Sitzungsbus erreichbar (" + messageOf(error) + ").";
  g_object_unref(service);
  return {};
}

KeyringAnswer storePassword(const KeyringEntry& entry, const std::string& password) {
  GError* error = nullptr;
  const std::string label = "Orbilo-Synchronisation " + entry.user + " @ " + entry.server;
  const gboolean stored = secret_password_store_sync(
      schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr, &error, "account",
      accountOf(entry).c_str(), "server", entry.server.c_str(), "user", entry.user.c_str(), nullptr);
  if (!stored) return failedWith("Das Passwort lässt sich nicht im Schlüsselbund ablegen", error);
  return {true, true, {}};
}

KeyringAnswer findPassword(const KeyringEntry& entry) {
  GError* error = nullptr;
  gchar* password =
      secret_password_lookup_sync(schema(), nullptr, &error, "account", accountOf(entry).c_str(), nullptr);
  if (error) return failedWith("Der Schlüsselbund lässt sich nicht lesen", error);
  const bool found = password && *password;
  secret_password_free(password);
  return {true, found, {}};
}

KeyringAnswer clearPassword(const KeyringEntry& entry) {
  GError* error = nullptr;
  (void)secret_password_clear_sync(schema(), nullptr, &error, "account", accountOf(entry).c_str(), nullptr);
  if (error) return failedWith("Das Passwort lässt sich nicht aus dem Schlüsselbund entfernen", error);
  return {true, false, {}};
}

std::vector<std::string> lookupCommand(const KeyringEntry& entry) {
  // The schema's name as libsecret stores it with the item, so that an
  // entry of another program with the same attributes is never read.
  return {"secret-tool", "lookup", "xdg:schema", kSchemaName, "account", accountOf(entry)};
}

}  // namespace orbilo::platform
