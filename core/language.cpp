#include "core/language.h"

#include "core/pagetable.h"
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
