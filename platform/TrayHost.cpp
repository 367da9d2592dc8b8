/*
 * Finds the XEmbed tray of the default X screen, works out the colours to draw on it, and marks
 * windows to be left out of taskbars and pagers. Everything runs over Qt's own xcb connection, and
 * without one the functions that need it give an empty result or do nothing. Atoms come from one
 * cache shared by all of them, which has no lock, so calls belong on one thread. For the published
 * colours, the selection's owner window is found first, then its property is read and decoded;
 * sampling an embedded window's pixels is a separate way to a colour.
 */
#include "TrayHost.h"

#include <QGuiApplication>
#include <QHash>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace brelo {

namespace {

// xcb hands over replies allocated with malloc, so they must go back through free() and not
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Atoms the server has told, by name: an atom names the same string for the server's whole
// life, so each is asked for once (a name no client has used yet is asked for again).
QHash<QByteArray, xcb_atom_t>& knownAtoms(xcb_connection_t* c) {
    static xcb_connection_t* knownFor = nullptr;
    static QHash<QByteArray, xcb_atom_t> known;
    // Atom numbers hold for one server only, so a different connection starts with an empty cache.
    if (knownFor != c) {
        known.clear();
        knownFor = c;
    }
    return known;
}

// A name, and whether its atom is made when no client has used the name yet.
struct AtomName {
    QByteArray name;
    bool create = false;
};

// The atoms of names, asked for together (one round trip for all of them).
void internAtoms(xcb_connection_t* c, const QList<AtomName>& names) {
    QHash<QByteArray, xcb_atom_t>& known = knownAtoms(c);
    QList<std::pair<QByteArray, xcb_intern_atom_cookie_t>> asked;
    // All requests are sent before the first reply is awaited; waiting inside this loop would cost
    // a round trip per name.
    for (const auto& [name, create] : names)
        if (!known.contains(name))
            asked.append({name, xcb_intern_atom(c, create ? 0 : 1, uint16_t(name.size()),
                                                name.constData())});
    for (const auto& [name, cookie] : asked) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
        if (reply && reply->atom != XCB_ATOM_NONE)
            known.insert(name, reply->atom);
    }
}

QByteArray traySelectionName(xcb_connection_t* c);

} // namespace

// Goes to the server only while the name is not cached. XCB_ATOM_NONE means the request failed or,
// with create unset, that no client has used the name.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name, bool create) {
    const QByteArray key(name);
    internAtoms(c, {{key, create}});
    return knownAtoms(c).value(key, XCB_ATOM_NONE);
}

// Fills the cache ahead of use, so later internAtom calls for these names need no round trip of
// their own. The selection and colours names are not created: while their atoms don't exist, no
// tray can own the one or have set the other.
void internTrayAtoms() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    internAtoms(c, {{QByteArrayLiteral("_NET_SYSTEM_TRAY_OPCODE"), true},
                    {QByteArrayLiteral("MANAGER"), true},
                    {traySelectionName(c), false},
                    {QByteArrayLiteral("_NET_SYSTEM_TRAY_COLORS"), false}});
}

namespace {

const xcb_screen_t* defaultScreen(xcb_connection_t* c, int* number = nullptr) {
    // The screen DISPLAY names (":0.1" is screen 1), as the connection was opened with it.
    int index = 0;
    // A dot counts only after the colon: "my.host:0" has its last dot in the host name and gives
    // screen 0, while "my.host:0.1" gives 1.
    if (const char* display = std::getenv("DISPLAY"))
        if (const char* dot = std::strrchr(display, '.'); dot && std::strchr(display, ':') < dot)
            index = std::atoi(dot + 1);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem && i < index; ++i)
        xcb_screen_next(&it);
    // The number is the one DISPLAY asks for, even when the server has no such screen and the
    // result is null.
    if (number)
        *number = index;
    return it.rem ? it.data : nullptr;
}

// The XEmbed tray's selection on the default screen.
QByteArray traySelectionName(xcb_connection_t* c) {
    int screen = 0;
    defaultScreen(c, &screen);
    return "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
}

QColor fromPixel(quint32 pixel, bool hasAlpha) {
    // A pixel without alpha has no meaningful top byte, so it is made opaque: 0x00336699 becomes
    // 0xff336699.
    return QColor::fromRgba(hasAlpha ? pixel : (pixel | 0xff000000u));
}

} // namespace

// Null before the application object exists and on platforms other than X11. The connection stays
// Qt's and must not be closed by callers.
xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Expects four colours of three 32-bit values each, 48 bytes in all; less gives nothing, and
// anything beyond is ignored.
std::optional<TrayColors> decodeTrayColors(const QByteArray& property) {
    constexpr int count = 12;
    if (property.size() < int(count * sizeof(quint32)))
        return std::nullopt;
    quint32 v[count];
    std::memcpy(v, property.constData(), sizeof v);
    const auto color = [&v](int i) {
        // Channels are 16 bits wide: 65535 becomes 255 and 32768 becomes 128. Clamping first keeps
        // a larger value from leaving QColor's range.
        const auto c = [](quint32 x) { return int(std::min<quint32>(x, 65535) >> 8); };
        return QColor(c(v[i]), c(v[i + 1]), c(v[i + 2]));
    };
    return TrayColors{color(0), color(3), color(6), color(9)};
}

QByteArray x11WindowProperty(unsigned long window, const char* name, unsigned int type,
                             unsigned int maxBytes) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window)
        return {};
    const xcb_atom_t property = internAtom(c, name);
    if (property == XCB_ATOM_NONE)
        return {};
    // The length is asked for in 4-byte units, rounded up: 10 bytes ask for 3 units, so up to 12
    // may come back. A property of another type comes back with no value, hence as an empty array.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window), property, type, 0, (maxBytes + 3) / 4),
        nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

unsigned long screenSelectionOwner(const char* prefix) {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return 0;
    int screen = 0;
    defaultScreen(c, &screen);
    const xcb_atom_t atom = internAtom(c, (QByteArray(prefix) + QByteArray::number(screen)).constData());
    if (atom == XCB_ATOM_NONE)
        return 0;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr));
    // 0 stands for no owner as well as for a failed request.
    return owner ? owner->owner : 0;
}

unsigned long systemTrayOwner() {
    xcb_connection_t* c = x11Connection();
    if (!c)
        return 0;
    const xcb_atom_t atom = internAtom(c, traySelectionName(c).constData());
    if (atom == XCB_ATOM_NONE)
        return 0;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr));
    return owner ? owner->owner : 0;
}

std::optional<TrayColors> publishedTrayColors() {
    const unsigned long owner = systemTrayOwner();
    if (!owner)
        return std::nullopt;
    // The tray may vanish after its owner was found; the property then reads as empty and decodes
    // to no colours.
    return decodeTrayColors(
        x11WindowProperty(owner, "_NET_SYSTEM_TRAY_COLORS", XCB_ATOM_CARDINAL));
}

// On a tie, the colour that reaches the top count first wins: for A, B, B, A that is B.
std::optional<QColor> commonColor(const quint32* pixels, int count, bool hasAlpha) {
    QHash<quint32, int> seen;
    quint32 best = 0;
    int bestCount = 0;
    for (int i = 0; i < count; ++i) {
        const int n = ++seen[pixels[i]];
        if (n > bestCount) {
            best = pixels[i];
            bestCount = n;
        }
    }
    if (!bestCount)
        return std::nullopt;
    return fromPixel(best, hasAlpha);
}

std::optional<QColor> embeddedBackground(unsigned long window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window)
        return std::nullopt;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(window)), nullptr));
    // Only a 24- or 32-bit window answers in pixels this reads; a window with an alpha
    // channel shows its own (transparent) pixels, not the tray's.
    if (!geometry || geometry->width < 1 || geometry->height < 2 || geometry->depth != 24)
        return std::nullopt;
    QList<quint32> line;
    // Samples only the top and bottom rows; the height check above makes them two different rows.
    for (const int y : {0, geometry->height - 1}) {
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window), 0, int16_t(y),
                          geometry->width, 1, ~0u),
            nullptr));
        // Each pixel must take 4 bytes, so a 22-pixel row needs 88; a shorter, packed row is
        // refused rather than read past its end. The server also refuses the image of a window
        // that is not viewable, which leaves no reply.
        if (!image || xcb_get_image_data_length(image.get()) < geometry->width * 4)
            return std::nullopt;
        const auto* data = reinterpret_cast<const quint32*>(xcb_get_image_data(image.get()));
        // At depth 24 the top byte is undefined, and left in it could split one colour into
        // several counts.
        for (int x = 0; x < geometry->width; ++x)
            line.append(data[x] & 0x00ffffffu);
    }
    return commonColor(line.constData(), int(line.size()), false);
}

void keepOffTaskbar(QWindow* window) {
    xcb_connection_t* c = x11Connection();
    if (!c || !window)
        return;
    // winId() creates the native window if there is none yet, so this also works before the first
    // show.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = internAtom(c, "_NET_WM_STATE", true);
    const xcb_atom_t skip[] = {internAtom(c, "_NET_WM_STATE_SKIP_TASKBAR", true),
                               internAtom(c, "_NET_WM_STATE_SKIP_PAGER", true)};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    // Before the window is mapped the property itself carries the states; Qt merges its own
    // into what is there when it maps the window.
    QList<xcb_atom_t> atoms;
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
        if (reply && reply->format == 32) {
            const auto* have = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            atoms = QList<xcb_atom_t>(have, have + xcb_get_property_value_length(reply.get()) / 4);
        }
    }
    // The states already set are kept and none is added twice, so a repeated call leaves the same
    // list.
    for (const xcb_atom_t a : skip)
        if (!atoms.contains(a))
            atoms.append(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.constData());
    // A mapped window asks the window manager, which owns the property from then on.
    if (window->isVisible()) {
        const xcb_screen_t* screen = defaultScreen(c);
        if (!screen)
            return;
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = 1; // add
        event.data.data32[1] = skip[0];
        event.data.data32[2] = skip[1];
        event.data.data32[3] = 1; // from an application
        // Sent to the root window with the substructure masks, which is where a window manager
        // listens for such requests.
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    // Neither request above waits for a reply, so without a flush they could sit in xcb's buffer.
    xcb_flush(c);
}

} // namespace brelo
