// Typed preference domains: one JSON file per domain under the XDG config folder, written
// atomically. Values keep their kind: integers, Booleans, texts, dictionaries, lists and dates.
//
// Where the files live: <folder>/<domain>.json, where folder defaults to
// $XDG_CONFIG_HOME/brelo (~/.config/brelo). The application's domain is "com.korvale.brelo";
// a named suite is a domain of its own with its own file.
//
// File format: one JSON object, key -> value. Booleans, integers, texts, lists and
// dictionaries are plain JSON; other kinds carry a one-key tag object:
//   {"$date": "2026-01-02T03:04:05.678Z"}   date and time (UTC, milliseconds)
//   {"$double": 1.5}                        floating-point number (so 5.0 never reads as 5)
//   {"$data": "<base64>"}                   bytes
// A dictionary key that begins with "$" is written with one more "$" in front.
//
// Every write puts the whole file on disk at once: a new file beside it, every byte written,
// synced and closed, then renamed over the old one, so a crash, a full disk or a file size
// limit leaves the old file as it was (a write cut short is a failed write); the new file
// that a crash or a kill left beside it (".<file>.brelo-tmp-<12 random letters and digits>", a
// name only this writer gives) is removed when a store next opens the domain, and nothing else
// is: a file of the person's own beside it (an editor's ".swp", a ".bak") stays. A quit signal
// in the middle of a write ends the process only once the write is done. The folder is a
// real folder of this user only, entered through a descriptor (one that fails that is not
// used, said once in the system log). Stores on the same domain in one process share one
// copy and see each other's writes; the file is read again before each write, which puts this
// process's changes on top of it. Writes of one domain by several processes take turns: a lock
// file beside it (".<domain>.lock") is held from that reread to the rename, so no change one
// process wrote is lost to another's write. While the application object exists nothing waits
// for that lock on the way (a read never takes it): a write that finds it held keeps its
// changes in the process and puts them on disk once it is free, tried from the event loop in
// steps of at most a quarter second; only a quit waits for it, 5 s at most in all. Without an
// application object a write waits for it up to 5 s. A file that cannot be parsed, that
// is larger than 1 MiB (Brelo's own is a few KB), or that is not a plain file (a FIFO, a
// link) is never overwritten nor waited on: it is renamed to "<file>.corrupt-<UTC
// timestamp>" when it is met, and the domain goes on from what the process knows.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace brelo {

class PreferenceStore {
public:
    // The application's own domain.
    static constexpr const char* applicationDomain = "com.korvale.brelo";

    // The store of a named domain; folder defaults to the XDG config folder (see above).
    explicit PreferenceStore(QString domain, QString folder = {});
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    const QString& domain() const { return m_domain; }
    // Path of the domain's file.
    QString filePath() const;
    // False when the domain name cannot name a file (empty, ".", "..", a "/" or a NUL in it),
    // or when no folder is given and there is no home folder for the default one (said once
    // in the system log); such a store reads as empty and refuses every write.
    bool isValid() const;
    // The default folder: $XDG_CONFIG_HOME/brelo; empty when there is no home folder.
    static QString defaultFolder();

    // Any value; invalid when absent.
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;
    // Typed reads: absent when missing or of another kind (a text is never an integer).
    std::optional<qint64> integer(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    std::optional<QVariantList> list(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;

    // Writes go to disk at once (atomic replace), or once another process's write is done (see
    // above). A value of a kind the file cannot keep (anything but the kinds above, doubles
    // and bytes) is refused, said in the system log. A failed or refused write is reported by
    // lastWriteSucceeded(); one that waits its turn has not failed (a wait past 5 s is said in
    // the system log). A change whose write failed
    // (a full disk) stays in the process and goes out with the next write, which is judged on
    // its own, or is tried again by itself: from the application's event loop after 1 s, then
    // after twice as long each time up to about a minute, once more as the application quits,
    // and a last time when the last store on the domain goes. The failure is said once in the
    // system log, and again only after a write succeeded; what is still not written at the
    // end is said with the keys it loses.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool lastWriteSucceeded() const;

    // Whether a write may wait for the lock another process holds: as the application object
    // says (see above), or never, for a write made before the application object exists that
    // its event loop is to finish (the start's adoption of older preferences).
    enum class LockWait { unlessApplication, never };

    // Changes several keys in one write, on top of the domain as it is on disk at that moment
    // with this process's changes (other processes' writes included, none slipping in
    // between): change gets that and edits it. While another process holds the lock and the
    // write does not wait, change gets the latest whole file with this process's changes, and
    // what it made is written once the lock is free.
    void update(const std::function<void(QVariantMap&)>& change,
                LockWait lockWait = LockWait::unlessApplication);

    // The whole domain in one operation.
    QVariantMap persistentDomain() const;
    void setPersistentDomain(const QVariantMap& values);
    // Removes every key and the domain's file.
    void removePersistentDomain();

    // Whole domains by name, without keeping a store open.
    static QVariantMap readDomain(const QString& domain, const QString& folder = {});
    static bool domainExists(const QString& domain, const QString& folder = {});
    static bool removeDomain(const QString& domain, const QString& folder = {});

    // Whether the file can keep a value of this kind (nested lists and dictionaries included).
    static bool isStorable(const QVariant& value);

private:
    struct Impl;
    QString m_domain;
    std::unique_ptr<Impl> d;
};

} // namespace brelo
