// A mock desktop for screenshots: a menu bar with the tray glyph and a temperature, a backdrop,
// and the panel hanging under the status item as a rounded card with a shadow. The scene's own
// colours are fixed (a light desktop); only the card follows the palette.
#pragma once

#include <QWidget>

#include <memory>

namespace brelo::diagnostics {

class SceneShell : public QWidget {
    Q_OBJECT
public:
    static constexpr int sceneWidth = 372;
    static constexpr int menuBarHeight = 24;
    static constexpr int cardTop = 8, cardTrailing = 16, cardBottom = 16;
    static constexpr qreal cardRadius = 12;

    // Takes the card's content (laid out at its natural size, painted into the card).
    SceneShell(int hot, std::unique_ptr<QWidget> content, QWidget* parent = nullptr);
    ~SceneShell() override;

    QWidget* content() const { return m_content.get(); }
    QRect cardRect() const;
    QSize sizeHint() const override;
    // The menu titles: English, or Chinese when the first preferred language is Chinese.
    static QStringList menuTitles(const QStringList& preferredLanguages);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMenuBar(QPainter& painter);
    int m_hot;
    std::unique_ptr<QWidget> m_content;
};

} // namespace brelo::diagnostics
