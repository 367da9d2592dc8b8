// An XSETTINGS manager of our own for tests: owns the screen's _XSETTINGS_S<n> selection and
// publishes _XSETTINGS_SETTINGS on its window, as xfsettingsd does on an Xfce desktop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <xcb/xcb.h>

#include <cstdlib>

namespace brelo::test {

// One entry for encodeXsettings(), whose bytes XSettingsOwner then publishes. The enum's numbers
// are written out as the entry's type byte, so they must keep the protocol's values; text is read
// for strings only.
struct XSetting {
    enum Type { integer = 0, string = 1, colour = 2 } type;
    QByteArray name;
    QByteArray text; // the string's bytes
};

// The property's bytes in one byte order; integers and colours hold zeros.
inline QByteArray encodeXsettings(const QList<XSetting>& settings, bool bigEndian = false) {
    // A 12-byte header (order byte, three unused, serial, count) comes first, then the entries one
    // after another.
    QByteArray out;
    const auto u32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const auto pad = [&] {
        // Pads the whole buffer, which works because each entry starts on a multiple of four.
        // After the 4 bytes of type and length, the 13 of "Net/ThemeName" make 17, so three zeros
        // follow.
        while (out.size() % 4)
            out.append('\0');
    };
    out.append(char(bigEndian ? 1 : 0));
    out.append(3, '\0');
    u32(7); // serial
    u32(quint32(settings.size()));
    for (const XSetting& s : settings) {
        out.append(char(s.type));
        out.append('\0');
        // The length counts the name without its padding; readers round it up themselves.
        u16(quint16(s.name.size()));
        out.append(s.name);
        pad();
        u32(0); // last change
        // The value's size depends on the type: four bytes for an integer, written as 1, a length
        // and padded bytes for a string, and four 16-bit channels for a colour.
        if (s.type == XSetting::integer) {
            u32(1);
        } else if (s.type == XSetting::string) {
            u32(quint32(s.text.size()));
            out.append(s.text);
            pad();
        } else {
            out.append(8, '\0');
        }
    }
    return out;
}

// Owns the selection on the display until destroyed.
class XSettingsOwner {
public:
    XSettingsOwner(const QByteArray& display, const QByteArray& property) {
        m_c = xcb_connect(display.constData(), &m_screen);
        // xcb_connect returns an object even when it fails, so the error is asked for separately
        // and the destructor still releases it.
        if (xcb_connection_has_error(m_c))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        // Steps to the screen the display name selects, whose number is also part of the
        // selection's name.
        for (int i = 0; i < m_screen && it.rem; ++i)
            xcb_screen_next(&it);
        m_window = xcb_generate_id(m_c);
        // The window is never mapped; it only holds the property and owns the selection.
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, it.data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t settings = atom("_XSETTINGS_SETTINGS");
        // Set before the selection is claimed, so a client that sees the new owner finds the
        // settings there.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, settings, settings, 8,
                            uint32_t(property.size()), property.constData());
        const xcb_atom_t selection = atom("_XSETTINGS_S" + QByteArray::number(m_screen));
        xcb_set_selection_owner(m_c, m_window, selection, XCB_CURRENT_TIME);
        // Claiming a selection has no reply, so the owner is read back; the round trip also
        // ensures that the server has handled the requests before it.
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, selection), nullptr);
        m_owns = owner && owner->owner == m_window;
        std::free(owner);
    }
    ~XSettingsOwner() {
        if (m_c)
            xcb_disconnect(m_c);
    }
    // A copy would disconnect the same connection twice.
    XSettingsOwner(const XSettingsOwner&) = delete;
    XSettingsOwner& operator=(const XSettingsOwner&) = delete;

    bool owns() const { return m_owns; }

private:
    xcb_atom_t atom(const QByteArray& name) {
        // The 0 asks the server to create the atom if it does not exist yet.
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(name.size()), name.constData()), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    xcb_connection_t* m_c = nullptr;
    int m_screen = 0;
    xcb_window_t m_window = 0;
    bool m_owns = false;
};

} // namespace brelo::test
