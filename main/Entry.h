// The program's entry: which mode a run is, and the login-item modes it carries out itself.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace brelo {

class LoginItem;

enum class EntryMode {
    unknownOption,
    help,
    version,
    probe,
    loginStatus,
    loginChange,
    updateTest,
    leakTest,
    selfTest,
    iconSheet,
    render,
    application
};

// Options that start the application with an interactive check (and skip the guard).
inline const QStringList testModeArguments = {QStringLiteral("--uitest"),
                                              QStringLiteral("--hovertest"),
                                              QStringLiteral("--anchortest"),
                                              QStringLiteral("--leaktest"),
                                              QStringLiteral("--menubartest")};

// The application skips the single-instance guard under a test option, or when
// BRELO_ALLOW_MULTI (allowMulti; none when unset) is exactly "1".
bool singleInstanceSkipped(const QStringList& arguments, const std::optional<QByteArray>& allowMulti);

// An option is present when an argument equals it exactly.
bool hasOption(const QStringList& arguments, const QString& option);

// The first argument after the program path that begins with "-" and is neither one of
// Brelo's options nor one Qt takes itself (with its value); empty when there is none.
QString unknownOption(const QStringList& arguments);

// What an unknown option prints on standard error: one line naming it and pointing to "--help".
QString unknownOptionLine(const QString& option);

// An unknown option comes first; then "--help" ("-h") and "--version" ("-v"), "--help" winning
// when both are given; then the first one-shot mode present decides; a render comes after
// them; else the application.
EntryMode chooseMode(const QStringList& arguments, bool renderVariableSet);

// What "--help" prints: the modes, the checks of the running application and the renderer's
// environment variable.
QString usageText();

// What "--version" prints: "Brelo <version> (<build number>)".
QString versionLine(const QString& version, const QString& buildNumber);

// Prints text and a line feed to standard output; false when it could not be written.
bool printLine(const QString& line);

// The text for a raw login-item status.
QString loginStatusText(int raw);

// "--loginstatus": prints the two report lines and writes statusFile. Returns the exit status:
// 1 when the file could not be written (said on standard error), else 0.
int runLoginStatus(const LoginItem& item, const QString& bundleId, const QString& statusFile);

// "--login-on" / "--login-off": registers when "--login-on" is among the arguments. Prints
// "ok  status=<n>" or "fail  <reason>  status=<n>"; 0, except 1 when the program's own path is
// one no start-at-login entry can hold (nothing is written then).
int runLoginChange(const LoginItem& item, const QStringList& arguments);

} // namespace brelo
