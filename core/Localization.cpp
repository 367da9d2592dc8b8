/*
 * Picks a string table for a locale, installs it in the application and looks up and fills texts
 * from it. installTranslations runs the chain: tableLanguage chooses the code, the compiled table
 * is loaded, and formatLocale sets how numbers and dates are written. After that, localized()
 * finds its texts through the installed translator. stringTable stands apart: it parses the XML
 * source of a table and leaves the installed one alone.
 */
#include "Localization.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>

namespace brelo {

// The context "Brelo" has to be the one the tables use; stringTable filters on the same name.
QString localized(const char* englishKey) {
    return QCoreApplication::translate("Brelo", englishKey);
}

// One pass from left to right, so a "%@" inside an inserted argument stays as it is. "%@: %lld%%"
// with "A" and 5 gives "A: 5%". A placeholder without an argument becomes empty, surplus arguments
// are ignored, and any other "%" is copied unchanged.
QString formatText(const QString& format, const QVariantList& args) {
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%')) {
            if (format.mid(i, 2) == QLatin1String("%@")) {
                out += next < args.size() ? args[next++].toString() : QString();
                // The loop adds one more, so each branch skips the placeholder's length minus one.
                i += 1;
                continue;
            }
            if (format.mid(i, 4) == QLatin1String("%lld")) {
                out += next < args.size() ? QString::number(args[next++].toLongLong()) : QString();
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

QStringList tableLanguages() {
    return {QStringLiteral("en"),    QStringLiteral("de"),      QStringLiteral("es"),
            QStringLiteral("fr"),    QStringLiteral("ja"),      QStringLiteral("ko"),
            QStringLiteral("pt-BR"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};
}

// Each code returned here also has to be in tableLanguages(), or stringTable refuses it.
// Portuguese of every territory gets "pt-BR".
QString tableLanguage(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::German:
        return QStringLiteral("de");
    case QLocale::Spanish:
        return QStringLiteral("es");
    case QLocale::French:
        return QStringLiteral("fr");
    case QLocale::Japanese:
        return QStringLiteral("ja");
    case QLocale::Korean:
        return QStringLiteral("ko");
    case QLocale::Portuguese:
        return QStringLiteral("pt-BR");
    case QLocale::Chinese: {
        // An explicit script decides; without one the territory does.
        if (locale.script() == QLocale::TraditionalHanScript)
            return QStringLiteral("zh-Hant");
        if (locale.script() == QLocale::SimplifiedHanScript)
            return QStringLiteral("zh-Hans");
        const auto territory = locale.territory();
        const bool traditional = territory == QLocale::Taiwan || territory == QLocale::HongKong ||
                                 territory == QLocale::Macao;
        return traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
    }
    default:
        return QStringLiteral("en");
    }
}

// With "de", de_AT stays Austrian; with the "en" fallback, it_IT becomes en_US, so that English
// texts don't carry Italian dates.
QLocale formatLocale(const QLocale& locale, const QString& language) {
    const QLocale shown(language);
    const bool english = language == QLatin1String("en");
    // Built anew from its three parts, the result doesn't take over number options set on the
    // argument.
    if (locale.language() == shown.language() || (english && locale.language() == QLocale::C))
        return QLocale(locale.language(), locale.script(), locale.territory());
    return shown;
}

QString installTranslations(const QLocale& locale) {
    // One table at a time; the translator stays alive for as long as it is installed.
    static std::unique_ptr<QTranslator> installed;
    // The old table goes before the new one is loaded, so a failed load leaves no translator and
    // the English keys show through. The application only holds a pointer to the translator, hence
    // removal before the object is destroyed.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    QString language = tableLanguage(locale);
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral(":/i18n/brelo_%1.qm").arg(language))) {
        QCoreApplication::installTranslator(translator.get());
        installed = std::move(translator);
    } else {
        qWarning("[brelo] string table %s is missing from the program", qPrintable(language));
        language = QStringLiteral("en");
    }
    // Runs after the fallback above, so that the formats match the language really shown. It also
    // replaces the default locale that a later call without an argument starts from.
    QLocale::setDefault(formatLocale(locale, language));
    return language;
}

std::optional<QHash<QString, QString>> stringTable(const QString& language) {
    // Only listed codes get as far as the resource path.
    if (!tableLanguages().contains(language))
        return std::nullopt;
    QFile file(QStringLiteral(":/i18n/ts/brelo_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;

    QHash<QString, QString> table;
    QXmlStreamReader xml(&file);
    QString context;
    // readNextStartElement returns false at the end of the enclosing element, so each nested loop
    // handles one level: contexts, then messages, then the parts of a message.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("TS"))
            continue; // descend
        if (xml.name() != QLatin1String("context")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                QString source;
                std::optional<QString> translation;
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("source")) {
                        source = xml.readElementText();
                    } else if (xml.name() == QLatin1String("translation")) {
                        const auto type = xml.attributes().value(QLatin1String("type"));
                        // Retired entries are not compiled into the program.
                        const bool retired =
                            type == QLatin1String("vanished") || type == QLatin1String("obsolete");
                        const QString text = xml.readElementText();
                        if (!retired)
                            translation = text;
                    } else {
                        // Skipping consumes the whole unknown element; otherwise its children
                        // would be read as parts of the message.
                        xml.skipCurrentElement();
                    }
                }
                // A message without a live translation is left out, while an empty translation is
                // kept as empty text. For a repeated source the last entry wins.
                if (translation && context == QLatin1String("Brelo"))
                    table.insert(source, *translation);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // Malformed XML gives no table at all, not the entries read so far.
    if (xml.hasError())
        return std::nullopt;
    return table;
}

} // namespace brelo
