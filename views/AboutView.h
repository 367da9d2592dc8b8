// The content of the About window: icon, name, version, what the program does, the contact
// link and the rights notice, in a 300 px column. Escape calls onClose.
#pragma once

#include <QIcon>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace brelo {

class PlainTextButton;

class AboutView : public QWidget {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    // openUrl opens the contact link; none: the desktop's handler.
    explicit AboutView(std::function<void()> onClose, QWidget* parent = nullptr,
                       UrlOpener openUrl = {});

    // "mailto:" and the contact address; the bare "mailto:" when that is no valid link.
    static QUrl contactURL(const QString& address);
    static QUrl contactURL();

    // Where the icon comes from: the built-in "Brelo" image, else the application's icon,
    // else the tray glyph.
    enum class IconSource { namedImage, applicationIcon, glyph };
    static IconSource iconSource(const QImage& namedImage, const QIcon& applicationIcon);
    IconSource shownIconSource() const { return m_iconSource; }

    bool hoveringMail() const;
    PlainTextButton* contactButton() const { return m_contact; }
    void openContact();

    static constexpr int columnWidth = 300;

private:
    std::function<void()> m_onClose;
    UrlOpener m_openUrl;
    IconSource m_iconSource;
    PlainTextButton* m_contact = nullptr;
};

} // namespace brelo
