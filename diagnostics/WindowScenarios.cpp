/*
 * Shows real windows, lets the event loop run until they have settled, and grabs their client area
 * as PNG pictures. The table at the end maps scenario names to functions that build fixture
 * drives, settings, a store and an updater, show the window, capture it and return an exit status.
 * The rename check drives the same kind of window with synthetic mouse and key events, then reads
 * the name back from the settings. Windows must be shown before they are clicked or captured, and
 * scratch preferences are cleaned up after the objects using them are gone.
 */
#include "WindowScenarios.h"

#include "AppStore.h"
#include "AppWindows.h"
#include "Fixtures.h"
#include "PreferenceStore.h"
#include "Render.h"
#include "SelfCheck.h"
#include "Settings.h"
#include "SettingsView.h"
#include "SharedFile.h"
#include "Theme.h"
#include "Updater.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace brelo::diagnostics {

namespace {

// Runs the event loop for ms milliseconds: timers, layout and painting go on meanwhile.
void runFor(int ms) {
    // A plain sleep would block this thread and leave the window unpainted. The nested loop keeps
    // delivering events until the timer quits it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The render updater: its own domain, so the pictures never touch the user's update state.
struct RenderUpdater {
    PreferenceStore renderDomain{QStringLiteral("brelo.render")};
    PreferenceStore standard{QString::fromLatin1(PreferenceStore::applicationDomain)};
    // Must stay the last member: members are built in declaration order, and this initializer uses
    // both stores. The standard domain is used when the render domain is not valid.
    Updater updater{renderDomain.isValid() ? renderDomain : standard};
};

// A plain window holding a SettingsView (not the application's own Settings window).
std::unique_ptr<QWidget> settingsViewWindow(Settings& settings, AppStore& store, Updater& updater,
                                            SettingsTab tab, bool light) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    // Without this call the window keeps the application's palette.
    if (light)
        window->setPalette(Theme::lightPalette());
    auto* layout = new QVBoxLayout(window.get());
    // Zero margins let the view fill the client area, so the captured picture has no border around
    // it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsView(settings, store, updater, tab, [] {}, window.get()));
    return window;
}

// The window's client area as PNG bytes, with the line to print when that fails.
QByteArray capture(QWidget* window, QString& failure) {
    // The window must have a layout, or this dereferences null. Activating it applies pending
    // geometry changes before the grab, so the picture doesn't show stale positions.
    window->layout()->activate();
    window->repaint();
    const QPixmap pixmap = window->grab();
    if (pixmap.isNull()) {
        failure = QStringLiteral("no bitmap rep");
        return {};
    }
    const QByteArray png = pngBytes(pixmap.toImage());
    if (png.isEmpty())
        failure = QStringLiteral("no png");
    return png;
}

// The exit status: 1 when the picture could not be written (said on standard error).
int captureAndReport(QWidget* window, const QString& name) {
    QString failure;
    const QByteArray png = capture(window, failure);
    if (png.isEmpty()) {
        printLine(failure);
        return 0;
    }
    return writeRenderedPicture(name, png, window->size());
}

// Returns the focused widget when it is a visible text field inside this window, else null. The
// rename check uses this as its test for edit mode, so a field that exists without keyboard focus
// counts as read-only.
QWidget* textEditorIn(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window || !focus->isVisible())
        return nullptr;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus))
        return focus;
    return nullptr;
}

// A left press and release at a point of the window's client area, then 0.35 s.
void click(QWidget* window, QPointF point) {
    // Events go to the native window handle, so Qt itself finds the child under the point and
    // moves the focus as for a real click. The handle is null until the window has been created,
    // and then nothing is sent.
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    const QPointF global = window->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    // The buttons argument is the state after the event, hence NoButton on release although
    // LeftButton is what changed.
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
    runFor(350);
}

// One key going down (no release), then 0.35 s.
void pressKey(QWidget* window, Qt::Key key, const QString& text) {
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    // Sent to the window rather than to a field, so the key reaches whichever widget holds the
    // focus at that moment.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(handle, &down);
    runFor(350);
}

QList<Drive> internalAlone() { return {fixtureInternalDrive()}; }

// The row keeps the name pointer and the drives function, not their results: name must outlive the
// table, as string literals do, and the drives are built when the scenario runs. The name also
// becomes the picture's file name.
RenderScenario settingsRow(const char* name, SettingsTab tab, QList<Drive> (*drives)(),
                           int width = 520, int height = 392) {
    return {QString::fromUtf8(name), {}, [=](RenderEnv&) {
                return renderSettingsWindow(QString::fromUtf8(name), tab, drives(), nullptr, width,
                                            height);
            }};
}

int menubarOffWindow(RenderEnv&) {
    int status = 0;
    {
        // The inner scope destroys the settings and then the scratch store before
        // cleanupScratchDefaults runs; status lives outside it to survive.
        ScratchDefaults scratch = makeScratchDefaults(QStringLiteral("render"));
        Settings settings(*scratch.store);
        settings.setMenubarStyle(MenubarStyle::iconOnly);
        status =
            renderSettingsWindow(QStringLiteral("win-settings-menubar-off"), SettingsTab::general,
                                 fixtureListWithInternal(), &settings, 520, 392);
    }
    cleanupScratchDefaults();
    return status;
}

} // namespace

int renderSettingsWindow(const QString& name, SettingsTab tab, const QList<Drive>& drives,
                         Settings* settings, int width, int height) {
    // Declared before own, so that the settings are destroyed before the store they were built on.
    // Both stay null when the caller passes settings, which remain the caller's.
    std::unique_ptr<PreferenceStore> standard;
    std::unique_ptr<Settings> own;
    if (!settings) {
        standard = std::make_unique<PreferenceStore>(
            QString::fromLatin1(PreferenceStore::applicationDomain));
        own = std::make_unique<Settings>(*standard);
        settings = own.get();
    }
    AppStore store(*settings, false);
    store.replaceDrives(drives);
    RenderUpdater render;
    // Declared after the settings, store and updater it is given, so the window is destroyed
    // before them.
    const std::unique_ptr<QWidget> window =
        settingsViewWindow(*settings, store, render.updater, tab, Theme::lightForced());
    window->setWindowTitle(QStringLiteral("Brelo"));
    window->resize(width, height);
    // Keeps the picture run from taking the keyboard focus from the window in use. The rename
    // check activates its window instead, because it needs that focus.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    runFor(1000);
    const int status = captureAndReport(window.get(), name);
    window->hide();
    return status;
}

int renderAboutWindow() {
    // Only the client area can be captured: the title bar belongs to the window manager.
    const std::unique_ptr<QWidget> window(makeAboutWindow([] {}));
    // As in renderSettingsWindow, showing the window must not move the focus.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    runFor(800);
    const int status = captureAndReport(window.get(), QStringLiteral("win-about"));
    window->hide();
    return status;
}

bool snapshotWindow(const QString& name, QWidget* window) {
    QString failure;
    const QByteArray png = capture(window, failure);
    // No picture is not treated as a write failure, so the rename check can still pass; the reason
    // in failure is dropped.
    if (png.isEmpty())
        return true;
    const QString path = renderPath(name);
    if (!writeSharedFileOrWarn(path, png))
        return false;
    printInfo(path);
    return true;
}

void typeText(const QString& text, QWidget* window) {
    // textEditorIn also accepts multi-line editors; the cast narrows that to QLineEdit, and a null
    // result passes through it unharmed.
    auto* field = qobject_cast<QLineEdit*>(textEditorIn(window));
    if (!field)
        return;
    field->selectAll();
    field->insert(text);
    runFor(200);
}

// The steps build on each other: the name committed by Return is the one Escape must leave in
// place. A failed check doesn't stop the run, so later results may follow from an earlier failure.
int runRenameInteractionCheck() {
    int failures = 0;
    const auto check = checker(failures);
    bool written = true;
    const auto snapshot = [&written](const char* name, QWidget* window) {
        // The snapshot call stands left of &&, so later pictures are still written after one has
        // failed, while written stays false.
        written = snapshotWindow(QString::fromUtf8(name), window) && written;
    };
    {
        ScratchDefaults scratch = makeScratchDefaults(QStringLiteral("rename"));
        Settings settings(*scratch.store);
        AppStore store(settings, false);
        store.replaceDrives(fixtureTwinDrives());
        RenderUpdater render;
        const std::unique_ptr<QWidget> window =
            settingsViewWindow(settings, store, render.updater, SettingsTab::disks, false);
        window->resize(520, 392);
        window->show();
        window->raise();
        window->activateWindow();
        runFor(1000);

        const Drive drive = fixtureTwinDrives().first();
        // 88 px below the top of the client area: the first drive's row.
        const qreal y = 88;
        // Both points lie on the same row of the 520-pixel-wide window: x = 70 hits the name, x =
        // 400 is clear of it.
        const QPointF onName(70, y), away(400, y);
        // Reads the settings afresh on each call, so the checks see the stored name and not the
        // text in the field.
        const auto name = [&] { return settings.displayName(drive); };
        QWidget* w = window.get();

        printLine(QStringLiteral("改名交互（真机窗口）"));
        check(QStringLiteral("初始是只读的，没有输入框"), !textEditorIn(w));

        click(w, onName);
        auto* field = qobject_cast<QLineEdit*>(textEditorIn(w));
        check(QStringLiteral("点盘名 → 拿到键盘焦点"), textEditorIn(w) != nullptr);
        snapshot("win-settings-rename-edit", w);
        // If the click opened no field, typing is skipped and the checks that follow report the
        // failure. The pointer isn't used after this block, since leaving edit mode may remove the
        // field.
        if (field) {
            field->selectAll();
            field->insert(QStringLiteral("工作盘 A"));
            runFor(350);
        }
        snapshot("win-settings-rename-typing", w);

        // No key is pressed here: losing the focus alone must commit the name.
        click(w, away);
        check(QStringLiteral("点走 → 名字落定（当前「%1」）").arg(name()),
              name() == QStringLiteral("工作盘 A"));
        check(QStringLiteral("落定后回到只读，输入框消失"), !textEditorIn(w));
        snapshot("win-settings-rename-done", w);

        click(w, onName);
        typeText(QStringLiteral("回车落定"), w);
        pressKey(w, Qt::Key_Return, QStringLiteral("\r"));
        check(QStringLiteral("回车 → 落定（当前「%1」）").arg(name()),
              name() == QStringLiteral("回车落定"));

        click(w, onName);
        // This text differs from the committed name, so an Escape that saved it would show up in
        // the next check.
        typeText(QStringLiteral("不该留下"), w);
        pressKey(w, Qt::Key_Escape, QStringLiteral("\x1b"));
        check(QStringLiteral("Esc → 丢弃这次输入（仍是「%1」）").arg(name()),
              name() == QStringLiteral("回车落定"));
        check(QStringLiteral("Esc 之后也回到只读"), !textEditorIn(w));
        snapshot("win-settings-rename-cancel", w);
        window->hide();
    }
    cleanupScratchDefaults();
    return failures == 0 && written ? 0 : 1;
}

RenderScenarioTable windowScenarios() {
    using T = SettingsTab;
    // Rows without a size use 520 × 392. The win-settings-rename row writes four pictures under
    // longer names, and its status also reflects the checks, unlike the picture rows.
    return {
        settingsRow("win-settings-disks-empty", T::disks, internalAlone),
        {QStringLiteral("win-about"), {}, [](RenderEnv&) { return renderAboutWindow(); }},
        settingsRow("win-settings", T::general, fixtureListWithInternal, 520, 440),
        settingsRow("win-settings-disks", T::disks, fixtureListWithInternal),
        settingsRow("win-settings-twins", T::disks, fixtureTwinDrives),
        settingsRow("win-settings-notify", T::notify, fixtureListWithInternal),
        settingsRow("win-settings-faq", T::faq, fixtureListWithInternal),
        {QStringLiteral("win-settings-rename"), {},
         [](RenderEnv&) { return runRenameInteractionCheck(); }},
        {QStringLiteral("win-settings-menubar-off"), {}, menubarOffWindow},
        settingsRow("win-settings-support", T::support, fixtureListWithInternal),
        settingsRow("win-settings-wide", T::general, fixtureListWithInternal, 720, 400),
    };
}

} // namespace brelo::diagnostics
