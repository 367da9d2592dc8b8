/*
 * Builds the About column once, in the constructor, and afterwards only paints the icon and
 * answers a click on the contact button or the Escape key. The icon's source is chosen first and
 * stored, so what the view reports and what the icon widget paints rest on the same decision. The
 * other rows are stacked by a small helper that puts a gap above each one. A click turns the
 * built-in contact address into a link, which goes to the caller's opener or else to the desktop.
 */
#include "AboutView.h"

#include "PlainTextButton.h"
#include "SettingsView.h"
#include "TextLabel.h"
#include "Theme.h"
#include "TrayGlyph.h"
#include "ViewTexts.h"
#include "Widgets.h"

#include "BuildInfo.h"
#include "Localization.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace brelo {

namespace {

constexpr int iconSize = 64;
// Leaves the glyph a box of 64 - 2 * 14 = 36 px a side.
constexpr int glyphInset = 14;
const QString namedImagePath = QStringLiteral(":/images/Brelo.png");

// The 64 px icon: a picture stretched to the box, or the tray glyph in the secondary ink,
// inset on every side.
class AboutIcon : public QWidget {
public:
    AboutIcon(QImage image, QIcon icon, QWidget* parent)
        : QWidget(parent), m_image(std::move(image)), m_icon(std::move(icon)) {
        setObjectName(QStringLiteral("aboutIcon"));
        setFixedSize(iconSize, iconSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        // The same order of preference as iconSource. The view passes at most one non-null value,
        // and two null ones lead to the glyph.
        if (!m_image.isNull()) {
            p.drawImage(QRectF(rect()), m_image);
        } else if (!m_icon.isNull()) {
            m_icon.paint(&p, rect());
        } else {
            const QRectF box = QRectF(rect()).adjusted(glyphInset, glyphInset, -glyphInset,
                                                       -glyphInset);
            // Made anew at each paint, so the ink follows the current palette and the factor
            // follows the screen's pixel ratio: 8 on a screen with ratio 2.
            const QImage glyph = makeStatusGlyph(glyphVariant(), devicePixelRatioF() * 4,
                                                 Theme::secondary(palette()));
            // The glyph keeps its proportions inside the box.
            QSizeF size = glyph.size() / glyph.devicePixelRatio();
            // A glyph of 18 x 9 grows to 36 x 18 in the 36 px box and, centred on (32, 32), is
            // drawn from (14, 23).
            size.scale(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(box.center() - QPointF(size.width(), size.height()) / 2, size),
                        glyph);
        }
    }

private:
    QImage m_image;
    QIcon m_icon;
};

// The label belongs to parent, so callers need not delete it. Wrapping lets a long translation
// take more lines within the fixed column width.
TextLabel* centred(const QString& s, const QFont& font, Theme::Ink ink, QWidget* parent) {
    auto* label = new TextLabel(s, font, ink, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWrapping(true);
    // Centred lines of even length: no word left alone on the last one.
    label->setBalanced(true);
    return label;
}

} // namespace

AboutView::AboutView(std::function<void()> onClose, QWidget* parent, UrlOpener openUrl)
    : QWidget(parent), m_onClose(std::move(onClose)), m_openUrl(std::move(openUrl)) {
    setObjectName(QStringLiteral("aboutView"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFixedWidth(columnWidth);

    // Null when the resource can't be loaded, which moves the choice on to the application's icon.
    const QImage named(namedImagePath);
    const QIcon appIcon = QApplication::windowIcon();
    m_iconSource = iconSource(named, appIcon);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(0);
    // The layout's own spacing is 0, so top is the whole gap above a widget. The default alignment
    // keeps a widget at its preferred width in the centre; passing {} lets it fill the 260 px
    // between the side margins, as wrapping text and the hairline need.
    auto add = [layout](QWidget* w, int top, Qt::Alignment align = Qt::AlignHCenter) {
        layout->addSpacing(top);
        layout->addWidget(w, 0, align);
    };

    add(new AboutIcon(m_iconSource == IconSource::namedImage ? named : QImage(),
                      m_iconSource == IconSource::applicationIcon ? appIcon : QIcon(), this),
        0);
    auto* name = centred(localized("Brelo"), Theme::font(17, Theme::semibold),
                         Theme::Ink::primary, this);
    name->setObjectName(QStringLiteral("aboutName"));
    add(name, 10, {});
    auto* version = new TextLabel(appVersionText(), Theme::font(11), Theme::Ink::secondary, this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setTabularDigits(true);
    add(version, 2);

    // A container of its own gives the two lines a 1 px gap, while the column counts them as one
    // row.
    auto* description = new QWidget(this);
    auto* lines = new QVBoxLayout(description);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    for (const char* key : {"External drive temperature monitoring",
                            "Reads NVMe health logs natively"}) {
        auto* tagline = centred(localized(key), Theme::font(11.5), Theme::Ink::secondary,
                                description);
        tagline->setObjectName(QStringLiteral("aboutTagline"));
        lines->addWidget(tagline);
    }
    add(description, 13, {});

    auto* contact = new QWidget(this);
    auto* contactLines = new QVBoxLayout(contact);
    contactLines->setContentsMargins(0, 0, 0, 0);
    contactLines->setSpacing(3);
    contactLines->addWidget(new TextLabel(localized("Contact"), Theme::font(10, Theme::medium),
                                          Theme::Ink::tertiary, contact),
                            0, Qt::AlignHCenter);
    m_contact = new PlainTextButton(QString::fromUtf8(build::contactAddress), Theme::font(12),
                                    contact);
    m_contact->setObjectName(QStringLiteral("contactLink"));
    // In the accent, like every other link here (a desktop's link role is often plain #0000FF).
    m_contact->setUnderlineOnHover(true);
    m_contact->setCursor(Qt::PointingHandCursor);
    connect(m_contact, &QAbstractButton::clicked, this, &AboutView::openContact);
    contactLines->addWidget(m_contact, 0, Qt::AlignHCenter);
    add(contact, 17, {});

    add(new Hairline(Qt::Horizontal, this), 15, {});
    auto* rights = centred(appCopyrightText(), Theme::font(10), Theme::Ink::tertiary, this);
    rights->setObjectName(QStringLiteral("aboutCopyright"));
    add(rights, 9, {});

    // By default a shortcut works throughout its active window, whichever child has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        // Calling an empty std::function would throw, so without a callback Escape does nothing.
        if (m_onClose)
            m_onClose();
    });
}

QUrl AboutView::contactURL(const QString& address) {
    // Strict parsing refuses what tolerant parsing would repair, such as a percent sign without
    // two hexadecimal digits after it, so a malformed address gives the bare link and not an
    // altered one.
    QUrl url(QStringLiteral("mailto:") + address, QUrl::StrictMode);
    if (!url.isValid())
        return QUrl(QStringLiteral("mailto:"));
    return url;
}

QUrl AboutView::contactURL() {
    return contactURL(QString::fromUtf8(build::contactAddress));
}

// Depends on its arguments alone, so each outcome can be had without building a view.
AboutView::IconSource AboutView::iconSource(const QImage& namedImage,
                                            const QIcon& applicationIcon) {
    if (!namedImage.isNull())
        return IconSource::namedImage;
    if (!applicationIcon.isNull())
        return IconSource::applicationIcon;
    return IconSource::glyph;
}

bool AboutView::hoveringMail() const {
    return m_contact->hovering();
}

void AboutView::openContact() {
    const QUrl url = contactURL();
    if (m_openUrl)
        m_openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace brelo
