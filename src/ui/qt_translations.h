#pragma once

#include <string>

namespace tw {

/// Loads Qt's own translations (message-box buttons, file and print dialogs) from Qt's
/// translations folder for the language file's locale, such as "de_DE", in place of any loaded
/// before. Nothing is loaded for an empty locale or one Qt has no translation for; Qt's English
/// stays then. True when a translation is installed.
bool LoadQtTranslations(const std::string& locale);

}  // namespace tw
