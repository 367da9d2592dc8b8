// A mock desktop for screenshots: a menu bar with the tray glyph and a temperature, a backdrop,
// and the panel hanging under the status item as a rounded card with a shadow. The scene's own
// colours are fixed (a light desktop); only the card follows the palette. The menu bar's
// titles never run into the status item: those that would are left out, from the last.
#pragma once

#include <QList>
#include <QPair>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace brelo {
class AppStore;
class Settings;
} // namespace brelo

namespace brelo::diagnostics {

class SceneShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int sceneWidth = 372;
    static constexpr int menuBarHeight = 24;
    static constexpr int cardTop = 8, cardTrailing = 16, cardBottom = 16;
    static constexpr qreal cardRadius = 12;

    // Takes the temperature the status item shows ("71°") and the card's content (laid out at
    // its natural size, painted into the card).
    SceneShell(const QString& temperature, std::unique_ptr<QWidget> content,
               QWidget* parent = nullptr);
    ~SceneShell() override;

    QWidget* content() const { return m_content.get(); }
    QRect cardRect() const;
    QSize sizeHint() const override;
    // The menu titles: English, or Chinese when the first preferred language is Chinese.
    static QStringList menuTitles(const QStringList& preferredLanguages);
    // The least gap between the last menu title shown and the status item.
    static constexpr qreal menuGap = 10;

    // Where the menu bar's parts go: the application's name and the menu titles that fit, the
    // status item (glyph and temperature) and the clock.
    struct MenuBarLayout {
        QList<QPair<QString, QRectF>> menus; // the name first
        QRectF statusItem;
        QString temperature;
        QRectF clock;
    };
    MenuBarLayout menuBarLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMenuBar(QPainter& painter);
    QString m_temperature;
    std::unique_ptr<QWidget> m_content;
};

// The temperature the tray shows for a store: the peak of the drive it follows, in the
// settings' unit, with "°" ("—" without a reading).
QString sceneTemperature(const AppStore& store, const Settings& settings);

} // namespace brelo::diagnostics
