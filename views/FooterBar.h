// The panel's small views: the empty state that stands in for the drive list, the footer bar
// (last update time or "Refreshing…", refresh and Settings buttons) and its symbol button.
#pragma once

#include "Widgets.h"

#include <QDateTime>
#include <QWidget>

namespace brelo {

class SymbolView;
class TextLabel;

// A small symbol button (22 × 20) with a rounded hover highlight; its help text is its tooltip
// and accessible name. What it last produced (the time of the last update) is what a screen
// reader says after its name.
class IconButton : public PlainButton, public AccessibleTraits {
    Q_OBJECT
public:
    IconButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    SymbolView* symbolView() const { return m_symbol; }

    // False when the text was already the one shown.
    bool setShownDescription(const QString& text);
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString shownDescription() const override { return m_description; }

private:
    SymbolView* m_symbol;
    QString m_description;
};

// Why no drive shows: all switched off, the first scan still running, or none found.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    enum class Form { allHidden, scanning, noneFound };
    explicit EmptyState(QWidget* parent = nullptr);

    void setState(bool isScanning, bool allHidden);
    Form form() const { return m_form; }
    static Form formFor(bool isScanning, bool allHidden);

private:
    Form m_form = Form::noneFound;
    SymbolView* m_symbol;
    TextLabel* m_title;
    TextLabel* m_subtitle;
};

class FooterBar : public QWidget {
    Q_OBJECT
public:
    explicit FooterBar(QWidget* parent = nullptr);

    void setState(const QDateTime& updated, bool refreshing);
    QString statusText() const;
    QWidget* spinner() const;
    IconButton* refreshButton() const { return m_refresh; }
    // "Refreshing…" or "Updated <hour:minute>".
    static QString statusTextFor(const QDateTime& updated, bool refreshing,
                                 const QLocale& locale = QLocale());

signals:
    void refreshClicked();
    void settingsClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextLabel* m_status;
    Spinner* m_spinner;
    IconButton* m_refresh;
    IconButton* m_settings;
};

} // namespace brelo
