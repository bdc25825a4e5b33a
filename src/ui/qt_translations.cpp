/*
 * Keeps at most one of Qt's own translators installed, remembered in a guarded static pointer.
 * Each call first removes and deletes the previous one, so an empty or unknown locale leaves Qt's
 * English.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace tw {

namespace {

QPointer<QTranslator>& Installed() {
    // A QPointer turns null if the translator is deleted elsewhere, for example together with its
    // parent application.
    static QPointer<QTranslator> translator;
    return translator;
}

}  // namespace

bool LoadQtTranslations(const std::string& locale) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return false;
    if (QTranslator* old = Installed()) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (locale.empty()) return false;
    auto* translator = new QTranslator(application);
    // qtbase holds the texts of the widgets' own dialogs and buttons.
    if (!translator->load(QLocale(QString::fromStdString(locale)), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Nothing is recorded: Installed() already went null when the old translator was deleted.
        delete translator;
        return false;
    }
    Installed() = translator;
    return true;
}

}  // namespace tw
