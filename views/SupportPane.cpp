/*
 * Builds the Support pane from top to bottom in one constructor: a header, the donation link, an
 * optional payment code and a closing note. Whether the code appears is settled once, at
 * construction. preferredLanguages reads the environment, supportQRImage turns the first language
 * and a resource path into a picture or a null image, and only a picture gets a block. The short
 * constructor passes the user's languages and the built-in path to the other one, which does all
 * the work.
 */
#include "SupportPane.h"

#include "BuildInfo.h"
#include "Localization.h"
#include "PaneScroll.h"
#include "PlainTextButton.h"
#include "SettingsView.h"
#include "Symbols.h"
#include "TextLabel.h"
#include "Theme.h"
#include "Widgets.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace brelo {

namespace {

// "zh_CN.UTF-8@latin" -> "zh-CN"; empty for the C and POSIX locales.
QString languageTag(QString name)
{
    // The encoding and modifier are cut off before the comparison, so "C.UTF-8" becomes "C" and
    // counts as no language, while "sr_RS@latin" gives "sr-RS".
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).trimmed();
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    return name.replace(QLatin1Char('_'), QLatin1Char('-'));
}

// A block with a divider along its top or bottom edge.
class LinedBlock : public QWidget {
public:
    // The edge is only registered here; paintEvent has to call paintDividers for the line to be
    // drawn.
    LinedBlock(Qt::Edge edge, QWidget* parent) : QWidget(parent) { setDividers(this, edge); }

protected:
    void paintEvent(QPaintEvent*) override { paintDividers(*this); }
};

// The payment code: 132 px square on 8 px of white, corners rounded by 8; drawn without
// smoothing so the code's modules stay sharp.
class QRView : public QWidget {
public:
    QRView(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image))
    {
        setObjectName(QStringLiteral("qrImage"));
        // 132 px for the picture and 8 px of white at each side: 132 + 2 * 8 = 148. paintEvent
        // uses the same numbers, so they change together.
        setFixedSize(148, 148);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        // The clip is set before the white is filled, so it rounds the corners of both the
        // background and the picture.
        p.setClipPath(clip);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A picture that is not square keeps its proportions and is centred: 200 by 100 becomes
        // 132 by 66, with its top at 8 + (132 - 66) / 2 = 41.
        QSizeF fitted = QSizeF(m_image.size()).scaled(132, 132, Qt::KeepAspectRatio);
        const QRectF target(8 + (132 - fitted.width()) / 2, 8 + (132 - fitted.height()) / 2,
                            fitted.width(), fitted.height());
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

// With LANGUAGE "de:zh_CN" and LANG "zh_CN.UTF-8" the result is "de", "zh-CN": the locale's tag is
// appended only if LANGUAGE has not given it already. The list is empty when no variable names a
// language.
QStringList preferredLanguages()
{
    QStringList out;
    const QString list = qEnvironmentVariable("LANGUAGE");
    for (const QString& part : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString tag = languageTag(part);
        if (!tag.isEmpty())
            out.append(tag);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty())
            continue;
        const QString tag = languageTag(value);
        if (!tag.isEmpty() && !out.contains(tag))
            out.append(tag);
        // This also ends the search when the value names no language: with LC_ALL set to "C", a
        // LANG of "de_DE" is not looked at.
        break; // the first one set decides, as for the program's messages
    }
    return out;
}

// A null image means that the block is left out, whatever the reason: another first language, no
// such resource, or a picture that fails to load. Callers need only test isNull.
QImage supportQRImage(const QStringList& languages, const QString& resource)
{
    // Only the first entry counts, so "de", "zh-CN" gives no picture. The test is on the prefix,
    // so "zh", "zh-CN" and "zh-TW" all pass.
    const QString first = languages.isEmpty() ? QStringLiteral("en") : languages.first();
    if (!first.startsWith(QLatin1String("zh")))
        return {};
    if (!QFile::exists(resource))
        return {};
    return QImage(resource);
}

SupportPane::SupportPane(QWidget* parent)
    : SupportPane(preferredLanguages(), QLatin1String(supportQRResource), parent)
{
}

SupportPane::SupportPane(const QStringList& languages, const QString& qrResource, QWidget* parent)
    : QWidget(parent)
{
    QVBoxLayout* stack = addPaneScroll(this, QMargins(22, 2, 22, 0));
    // addPaneScroll returns the layout of the scrolled content; widgets placed in it take that
    // content widget as parent, not the pane itself.
    QWidget* content = stack->parentWidget();

    auto* header = new LinedBlock(Qt::BottomEdge, content);
    header->setObjectName(QStringLiteral("supportHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 14, 0, 14);
    headerRow->setSpacing(10);
    auto* cup = new SymbolView(QStringLiteral("cup.and.saucer"), 15, Theme::Ink::secondary, header);
    cup->setFixedSize(18, 18);
    headerRow->addWidget(cup, 0, Qt::AlignTop);
    auto* headerTexts = new QVBoxLayout();
    headerTexts->setSpacing(3);
    headerTexts->addWidget(new TextLabel(localized("Brelo is free"), Theme::font(13, Theme::medium),
                                         Theme::Ink::primary, header));
    auto* body = new TextLabel(localized("Every feature is included — temperatures, alerts, "
                                         "unlimited drives. No trial, no license code."),
                               Theme::font(11.5), Theme::Ink::secondary, header);
    body->setWrapping(true);
    body->setLineSpacing(2);
    headerTexts->addWidget(body);
    // The texts get all the spare width, which lets the wrapped body use the full row beside the
    // cup.
    headerRow->addLayout(headerTexts, 1);
    stack->addWidget(header);

    auto* linkRow = new QHBoxLayout();
    linkRow->setContentsMargins(0, 11, 0, 11);
    linkRow->setSpacing(12);
    PlainTextButton* donate = linkLabel("Support on Ko-fi", content);
    donate->setObjectName(QStringLiteral("donationLink"));
    connect(donate, &QAbstractButton::clicked, this, [] {
        const QUrl url(QString::fromUtf8(build::donationURL));
        // Checked at the click, so an empty or malformed address makes the link do nothing.
        if (url.isValid() && !url.isEmpty())
            QDesktopServices::openUrl(url);
    });
    linkRow->addWidget(donate);
    linkRow->addStretch(1);
    stack->addLayout(linkRow);

    const QImage qr = supportQRImage(languages, qrResource);
    // Without a picture m_qrBlock stays null, which is what qrBlock reports, and the note follows
    // the link directly.
    if (!qr.isNull()) {
        m_qrBlock = new LinedBlock(Qt::TopEdge, content);
        m_qrBlock->setObjectName(QStringLiteral("qrBlock"));
        auto* block = new QVBoxLayout(m_qrBlock);
        block->setContentsMargins(0, 11, 0, 11);
        block->setSpacing(8);
        block->addWidget(new TextLabel(localized("In China? Scan with Alipay"), Theme::font(11.5),
                                       Theme::Ink::primary, m_qrBlock));
        block->addWidget(new QRView(qr, m_qrBlock), 0, Qt::AlignLeft);
        stack->addWidget(m_qrBlock);
    }

    stack->addSpacing(12);
    auto* note = new TextLabel(localized("Brelo is built and maintained by one person. If it saves "
                                         "a drive for you, a coffee helps keep it going."),
                               Theme::font(11), Theme::Ink::secondary, content);
    note->setObjectName(QStringLiteral("supportNote"));
    note->setWrapping(true);
    stack->addWidget(note);
    // Takes up the spare height, so the blocks stay together at the top of a tall window.
    stack->addStretch(1);
}

} // namespace brelo
