// The mail password an old version kept in the Secret Service.
#pragma once

namespace brelo {

// Asks the Secret Service to delete the item (service "com.korvale.brelo.smtp", account
// "smtp-password") on a thread of its own and returns at once; the answer, whatever it is,
// is dropped. Without libsecret on the system there is nothing to delete.
void clearLegacyMailSecret();

} // namespace brelo
