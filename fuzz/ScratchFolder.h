// A private folder under the temporary folder for the targets that read real files; removed
// when the run ends.
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

inline QDir scratchFolder() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/brelo-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    return QDir(dir.path());
}
