// The mail password an old version kept in the Secret Service.
#pragma once

namespace brelo {

// Asks the Secret Service to delete the item (service "com.korvale.brelo.smtp", account
// "smtp-password") and returns at once; the answer, whatever it is, is dropped.
void clearLegacyMailSecret();

} // namespace brelo
