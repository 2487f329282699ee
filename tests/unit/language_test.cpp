/*
 * Checks how a stored code becomes a language, compared as exact text or as a number, and how the
 * program's name and column titles are read from a language's file.
 */
#include "core/language.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings.h"
#include "platform/system/files.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

// As text only "1", "2" and "3" count. As a number the leading digits do, so "02" is 2 and "3abc"
// is 3, while "1.5" is read whole and matches no language.
TEST(LanguageCodes, ExactAndNumericReadings) {
    constexpr Comparison exact = Comparison::ExactText, number = Comparison::Number;
    EXPECT_EQ(languageFromCode("1", exact), Language::SimplifiedChinese);
    EXPECT_EQ(languageFromCode("3", exact), Language::English);
    for (const char* other : {"1.0", "01", " 1", "", "4", "0"}) EXPECT_FALSE(languageFromCode(other, exact)) << other;
    EXPECT_EQ(languageFromCode("1.0", number), Language::SimplifiedChinese);
    EXPECT_EQ(languageFromCode("02", number), Language::TraditionalChinese);
    EXPECT_EQ(languageFromCode("3abc", number), Language::English);
    for (const char* other : {"", "0", "4", "1.5", "x"}) EXPECT_FALSE(languageFromCode(other, number)) << other;
}

class NameTextsTest : public ::testing::Test {
protected:
    // The language files are written into this subfolder, which must exist first.
    void SetUp() override { std::filesystem::create_directory(dir.file("Language")); }
    void languageFile(const std::string& name, const std::string& gbk) {
        ASSERT_TRUE(writeFileAtomically(dir.file("Language/" + name), gbk));
    }
    test::TempDir dir;
};

// The file holds GBK and the names come back as UTF-8; "Column 1" to "Column 5" fill the array
// from index 0.
TEST_F(NameTextsTest, LocalNameComesFromTheLanguageFile) {
    languageFile("Chinese Traditional.db",
                 "[Config]\r\nName=\xBC\x76\xD2\x95\r\nColumn 1=a\r\nColumn 2=b\r\nColumn 3=c\r\nColumn 4=d\r\nColumn 5=e\r\n");
    auto names = readNameTexts(dir.path(), Language::TraditionalChinese);
    EXPECT_EQ(names.programName, "紇視");
    EXPECT_EQ(names.columnNames, (std::array<std::string, 5>{"a", "b", "c", "d", "e"}));
}

TEST_F(NameTextsTest, AMissingFileGivesEmptyNames) {
    auto names = readNameTexts(dir.path(), Language::SimplifiedChinese);
    EXPECT_EQ(names.programName, "");
    for (auto& c : names.columnNames) EXPECT_EQ(c, "");
}

}  // namespace
}  // namespace veloro
