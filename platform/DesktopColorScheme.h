// The desktop's light or dark preference as the freedesktop portal states it
// (org.freedesktop.portal.Settings, "org.freedesktop.appearance" "color-scheme"), asked
// without blocking and followed while the program runs.
#pragma once

#include <QObject>

class QDBusVariant;

namespace brelo {

class DesktopColorScheme : public QObject {
    Q_OBJECT
public:
    explicit DesktopColorScheme(QObject* parent = nullptr);

    // Asks once; the answer comes later as changed() (never inside this call), and nothing
    // comes when no portal answers within a few seconds. A portal that answered is then
    // followed: each change of the setting comes as changed() too.
    void ask();

signals:
    // The portal's value: 0 no preference, 1 dark, 2 light.
    void changed(uint value);

private:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);
    bool m_following = false;
};

} // namespace brelo
