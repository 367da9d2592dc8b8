#include "Localization.h"

#include <QCoreApplication>

namespace brelo {

QString localized(const char* englishKey) {
    return QCoreApplication::translate("Brelo", englishKey);
}

QString formatText(const QString& format, const QVariantList& args) {
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%')) {
            if (format.mid(i, 2) == QLatin1String("%@")) {
                out += next < args.size() ? args[next++].toString() : QString();
                i += 1;
                continue;
            }
            if (format.mid(i, 4) == QLatin1String("%lld")) {
                out += next < args.size() ? QString::number(args[next++].toLongLong())
                                          : QString();
                i += 3;
                continue;
            }
            if (format.mid(i, 2) == QLatin1String("%%")) {
                out += QLatin1Char('%');
                i += 1;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

QString localizedFormat(const char* englishKey, const QVariantList& args) {
    return formatText(localized(englishKey), args);
}

QString installTranslations(const QLocale&) {
    return QStringLiteral("en");
}

} // namespace brelo
