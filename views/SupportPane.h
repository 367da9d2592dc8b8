// The Support pane of the Settings window (shown only when Settings is opened on it): the
// program is free, a link to the maker's donation page, a payment code for readers whose
// first language is Chinese (only when the program ships that picture), and a note.
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

namespace brelo {

// The user's preferred languages, first choice first, from LANGUAGE, then LC_ALL,
// LC_MESSAGES and LANG ("zh_CN.UTF-8" gives "zh-CN"; "C" and "POSIX" name no language).
QStringList preferredLanguages();

// Where the payment code would be built in; no picture ships with the program by default.
inline constexpr auto supportQRResource = ":/images/alipay-qr.png";

// The payment code: only when the first preferred language (or "en" when there is none)
// begins with "zh" and the picture at resource can be read.
QImage supportQRImage(const QStringList& languages, const QString& resource = supportQRResource);

class SupportPane : public QWidget {
    Q_OBJECT
public:
    explicit SupportPane(QWidget* parent = nullptr);
    // With the languages and the picture's place given (tests).
    SupportPane(const QStringList& languages, const QString& qrResource, QWidget* parent = nullptr);

    // The QR block, or null when it is left out.
    QWidget* qrBlock() const { return m_qrBlock; }

private:
    QWidget* m_qrBlock = nullptr;
};

} // namespace brelo
