#include "core/language.h"

#include "core/configstore.h"
#include "core/pagetable.h"
#include "core/textnumber.h"
#include "platform/system/inifile.h"

namespace veloro {

const LanguageInfo& languageInfo(Language language) {
    static constexpr LanguageInfo kInfo[] = {
        {"1", "Chinese Simplified.db", page::kProgramName.simplified},
        {"2", "Chinese Traditional.db", page::kProgramName.traditional},
        {"3", "English.db", page::kProgramName.english},
    };
    return kInfo[static_cast<int>(language) - 1];
}

std::optional<Language> languageFromExactText(std::string_view code) {
    if (code == "1") return Language::SimplifiedChinese;
    if (code == "2") return Language::TraditionalChinese;
    if (code == "3") return Language::English;
    return std::nullopt;
}

std::optional<Language> languageFromNumber(std::string_view code) {
    double n = textToNumber(code);
    for (int i = 1; i <= 3; ++i)
        if (numberEquals(n, i)) return static_cast<Language>(i);
    return std::nullopt;
}

std::optional<Language> currentLanguage(const ConfigStore& config) {
    return languageFromNumber(config.read("Language"));
}

NameTexts readNameTexts(const std::string& programFolder, Language language) {
    const std::string file = programFolder + "/Language/" + std::string(languageInfo(language).fileName);
    NameTexts names;
    names.programName = readIniValue(file, "Config", "Name");
    static constexpr std::string_view kColumnKeys[] = {"Column 1", "Column 2", "Column 3", "Column 4", "Column 5"};
    for (size_t i = 0; i < names.columnNames.size(); ++i)
        names.columnNames[i] = readIniValue(file, "Config", kColumnKeys[i]);
    return names;
}

}  // namespace veloro
