// The name of an external drive in the Disks pane: a button showing the drive's name that
// turns into a text field on click and stores the typed name as the drive's alias.
//
// An edit ends by Return, by the field losing focus to another control, by a left click
// anywhere in the program more than 8 px away from the field (committed on the next
// event-loop turn, after the click has done its own work), or by the field being hidden or
// destroyed: each of these commits once. Escape discards the typed text. The field's own
// context menu and a switch to another application leave the edit running.
#pragma once

#include "Drive.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

class QStackedLayout;

namespace brelo {

class Settings;

class AliasField : public QWidget {
    Q_OBJECT
public:
    AliasField(const Drive& drive, Settings& settings, int width = 160, QWidget* parent = nullptr);
    ~AliasField() override;

    const Drive& drive() const { return m_drive; }
    // The drive after a store refresh (same id). A new drive key resets the typed text to the
    // drive's shown name; otherwise an edit in progress keeps its text.
    void setDrive(const Drive& drive);

    bool isEditing() const { return m_editing; }
    QString draft() const;

    // The two faces, for tests and the rename check.
    QAbstractButton* nameButton() const { return m_button; }
    QLineEdit* editor() const { return m_edit; }

    void beginEditing();
    // Stores the typed text as the alias (trimmed; empty or the model removes it). Only the
    // first commit of an edit does anything.
    void commit();
    // Ends the edit without touching the alias.
    void cancel();

signals:
    void editingChanged(bool editing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showFace(bool editing);
    void installClickWatch();
    void removeClickWatch();
    void refreshName();
    void keepFocus(bool editorHadFocus);

    Drive m_drive;
    Settings& m_settings;
    const int m_width;
    bool m_editing = false;
    bool m_watching = false;
    bool m_commitQueued = false;
    bool m_closing = false;
    bool m_clickCommit = false;
    QStackedLayout* m_stack = nullptr;
    QAbstractButton* m_button = nullptr;
    QWidget* m_box = nullptr;
    QLineEdit* m_edit = nullptr;
};

} // namespace brelo
