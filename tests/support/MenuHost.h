// A StatusNotifierItem host's side of the bus, as the tests play it: a connection of its own
// that reads an item's properties and its menu (com.canonical.dbusmenu) and sends the events a
// host sends when a user picks an entry.
#pragma once

#include "DisplaySession.h" // waitUntil

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace brelo::test {

// One entry of an item's menu as a host reads it; a separator has an empty label.
struct MenuEntry {
    int id = 0;
    QString label;
    bool enabled = true;
    bool separator = false;
};

// The entries of a GetLayout answer's layout, depth first. An entry without "enabled" is
// enabled, as the menu protocol has it.
inline void readMenuEntries(const QDBusArgument& arg, QList<MenuEntry>& entries) {
    int id = 0;
    QVariantMap props;
    arg.beginStructure();
    arg >> id >> props;
    const bool separator = props.value("type").toString() == "separator";
    if (props.contains("label") || separator)
        entries.append({id, props.value("label").toString(),
                        props.value("enabled", true).toBool(), separator});
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        readMenuEntries(child.variant().value<QDBusArgument>(), entries);
    }
    arg.endArray();
    arg.endStructure();
}

// Asynchronous calls, so that an item living on the caller's own thread can answer.
struct MenuHost {
    QDBusConnection bus;

    // A host on the bus at address (a connection of its own for each bus).
    static MenuHost on(const QString& address) {
        return {QDBusConnection::connectToBus(address, "menu-host " + address)};
    }

    static constexpr const char* itemInterface = "org.kde.StatusNotifierItem";
    static constexpr const char* menuInterface = "com.canonical.dbusmenu";

    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& args = {}) const {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
        m.setArguments(args);
        QDBusPendingCall pending = bus.asyncCall(m);
        waitUntil([&] { return pending.isFinished(); }, 5000);
        return pending.reply();
    }
    QVariant property(const QString& service, const QString& path, const QString& interface,
                      const QString& name) const {
        const QDBusMessage reply = call(service, path, "org.freedesktop.DBus.Properties", "Get",
                                        {interface, name});
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : reply.arguments().first().value<QDBusVariant>().variant();
    }

    // The item's menu as a host reads it before showing it: AboutToShow on the root, then the
    // whole layout. Empty when the item has no menu or does not answer.
    QList<MenuEntry> menu(const QString& service, const QString& itemPath) const {
        const QString path = menuPath(service, itemPath);
        if (path.isEmpty())
            return {};
        call(service, path, menuInterface, "AboutToShow", {0});
        const QDBusMessage layout =
            call(service, path, menuInterface, "GetLayout", {0, -1, QStringList()});
        QList<MenuEntry> entries;
        if (layout.arguments().size() == 2)
            readMenuEntries(layout.arguments()[1].value<QDBusArgument>(), entries);
        return entries;
    }
    // A user's pick of the entry with this id.
    void click(const QString& service, const QString& itemPath, int id) const {
        call(service, menuPath(service, itemPath), menuInterface, "Event",
             {id, QString("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    }
    QString menuPath(const QString& service, const QString& itemPath) const {
        return property(service, itemPath, itemInterface, "Menu").value<QDBusObjectPath>().path();
    }
};

// Where an item the watcher lists ("service/path") answers.
struct ItemAddress {
    QString service, path;
};
inline ItemAddress itemAddress(const QString& item) {
    const qsizetype slash = item.indexOf('/');
    return {item.left(slash), item.mid(slash)};
}

// The first item the session's watcher lists, once it lists one within ms.
inline std::optional<ItemAddress> registeredItem(const DisplaySession& session, int ms = 15000) {
    QStringList items;
    if (!waitUntil([&] { return !(items = session.registeredStatusNotifierItems()).isEmpty(); }, ms))
        return std::nullopt;
    return itemAddress(items.first());
}

// What a host meets in the watcher's list, one line per item: the item, the owner of its
// service now, and whether it answers for its Id and its menu.
inline QString describeRegisteredItems(const DisplaySession& session, const MenuHost& host) {
    const QStringList items = session.registeredStatusNotifierItems();
    QString text = QStringLiteral("the watcher lists %1 item(s)\n").arg(items.size());
    for (const QString& listed : items) {
        const ItemAddress a = itemAddress(listed);
        const QDBusMessage owner =
            host.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "GetNameOwner", {a.service});
        const QVariant id = host.property(a.service, a.path, MenuHost::itemInterface, "Id");
        text += QStringLiteral("  %1 owner %2, Id %3, menu entries %4\n")
                    .arg(listed,
                         owner.type() == QDBusMessage::ReplyMessage
                             ? owner.arguments().value(0).toString()
                             : QStringLiteral("none (%1)").arg(owner.errorName()),
                         id.isValid() ? id.toString() : QStringLiteral("(no answer)"))
                    .arg(host.menu(a.service, a.path).size());
    }
    return text;
}

// The labels of entries, separators as empty texts.
inline QStringList labelsOf(const QList<MenuEntry>& entries) {
    QStringList labels;
    for (const MenuEntry& e : entries)
        labels << e.label;
    return labels;
}

} // namespace brelo::test
