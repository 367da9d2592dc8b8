// The mail password an old version kept in the Secret Service.
#pragma once

#include <functional>

class QObject;

namespace brelo {

// Asks the Secret Service to delete the item (service "com.korvale.brelo.smtp", account
// "smtp-password") on a thread of its own and returns at once; the answer, whatever it is,
// is dropped. Without libsecret on the system there is nothing to delete.
void clearLegacyMailSecret();

// The same removal, only when a Secret Service runs already: the session bus is asked whether
// its name has an owner (which starts nothing), and only then is libsecret used, whose calls
// would otherwise have the bus start a keyring for them. Returns at once; done(true) once the
// removal has started, done(false) when no service runs (or no bus answered within a few
// seconds) and nothing was asked of it. done is called on context's thread, never once context
// is gone.
void clearLegacyMailSecretIfServiceRuns(QObject* context, std::function<void(bool started)> done);

} // namespace brelo
