// The FAQ tab of the Settings window: five fixed questions whose answers open and close,
// several at once. Every answer closes when a window of the program closes (a tooltip or a
// menu going away is not a window closing).
#pragma once

#include <QList>
#include <QSet>
#include <QWidget>

namespace brelo {

class FAQPane : public QWidget {
    Q_OBJECT
public:
    struct Item {
        int id;
        const char* question; // English key
        const char* answer;   // English key
    };

    // The five items, in order.
    static const QList<Item>& items();

    explicit FAQPane(QWidget* parent = nullptr);

    const QSet<int>& openItems() const { return m_open; }
    // Opens the item when it is closed, else closes it (animated while the pane is shown and
    // the views' animations are on).
    void toggle(int id);
    // Closes every item at once, without animation.
    void collapseAll();

    // The question button of an item, for tests.
    QWidget* questionButton(int id) const;
    QWidget* answer(int id) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Row;
    QList<Row*> m_rows;
    QSet<int> m_open;
};

} // namespace brelo
