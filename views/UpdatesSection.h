// The Updates block of the General pane: the update service's state and its actions (check,
// skip, download and install, install, try again). It keeps no state of its own and follows
// every change of the service's state and last-check date.
#pragma once

#include "Updater.h"

#include <QPointer>
#include <QWidget>

class QProgressBar;

namespace brelo {

class TextLabel;

// The whole percent of a download's progress, as the progress counted it: 0.29 gives 29, not
// the 28 that 0.29 × 100 truncates to in binary floating point; 0.999 gives 99.
int wholePercent(double progress);

class UpdatesSection : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesSection(Updater& updater, QWidget* parent = nullptr);

    // The kind of state the shown block was built for.
    UpdateState::Kind shownKind() const { return m_shownKind; }

private:
    void rebuild();
    QWidget* makeHeader();
    QWidget* makeBusyRow(const char* textKey);
    QWidget* makeFailedRow(const UpdateState& state, bool downloadFailed);
    QWidget* makeAvailableRow(const AppcastRelease& release);
    QWidget* makeDownloadingRow(double progress);
    QWidget* makeDownloadedRow();
    void showProgress(double progress);
    // The control of the block being made that takes the keyboard focus over when the old
    // block had it; told is what a screen reader hears beside its name.
    void takesFocus(QWidget* target, const QString& told);

    Updater& m_updater;
    UpdateState::Kind m_shownKind = UpdateState::Kind::idle;
    QPointer<QWidget> m_block;
    QPointer<TextLabel> m_percent;
    QPointer<QProgressBar> m_bar;
    QPointer<QWidget> m_focusTarget;
};

} // namespace brelo
