#pragma once
// The three interface languages, their files in the program folder's Language folder and
// their program-name pages on the server.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace veloro {

enum class Language { SimplifiedChinese = 1, TraditionalChinese = 2, English = 3 };

struct LanguageInfo {
    std::string_view code;       // as stored in Config.ini
    std::string_view fileName;   // in the Language folder
    std::string_view namePage;   // program name on the server
};

const LanguageInfo& languageInfo(Language language);

// A text in each of the three languages, picked by the language in force.
struct LanguageTexts {
    std::string_view simplified, traditional, english;
    std::string_view operator[](Language language) const {
        switch (language) {
            case Language::SimplifiedChinese: return simplified;
            case Language::TraditionalChinese: return traditional;
            case Language::English: return english;
        }
        return simplified;
    }
};

struct NameTexts {
    std::string programName;
    std::array<std::string, 5> columnNames;
};

// The program name and the five column names from the language file. (In the server mode the
// program name comes from the server's name page instead.)
NameTexts readNameTexts(const std::string& programFolder, Language language);

}  // namespace veloro
