#include "core/language.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/serverpages.h"
#include "platform/system/files.h"
#include "tests/support/pageserver.h"
#include "tests/support/tempdir.h"

namespace veloro {
namespace {

TEST(LanguageCodes, ExactAndNumericReadings) {
    EXPECT_EQ(languageFromExactText("1"), Language::SimplifiedChinese);
    EXPECT_EQ(languageFromExactText("3"), Language::English);
    for (const char* other : {"1.0", "01", " 1", "", "4", "0"}) EXPECT_FALSE(languageFromExactText(other)) << other;
    EXPECT_EQ(languageFromNumber("1.0"), Language::SimplifiedChinese);
    EXPECT_EQ(languageFromNumber("02"), Language::TraditionalChinese);
    EXPECT_EQ(languageFromNumber("3abc"), Language::English);
    for (const char* other : {"", "0", "4", "1.5", "x"}) EXPECT_FALSE(languageFromNumber(other)) << other;
}

class NameTextsTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(dir.file("Language")); }
    void languageFile(const std::string& name, const std::string& gbk) {
        ASSERT_TRUE(writeFileAtomically(dir.file("Language/" + name), gbk));
    }
    test::TempDir dir;
    test::PageServer server;
    ServerPages pages{server.base(), blockingTransport({1000, 1000})};
};

TEST_F(NameTextsTest, LocalNameComesFromTheLanguageFile) {
    languageFile("Chinese Traditional.db",
                 "[Config]\r\nName=\xBC\x76\xD2\x95\r\nColumn 1=a\r\nColumn 2=b\r\nColumn 3=c\r\nColumn 4=d\r\nColumn 5=e\r\n");
    auto names = runToEnd(readNameTexts(dir.path(), Language::TraditionalChinese, NameSource::LanguageFile, pages));
    EXPECT_EQ(names.programName, "紇視");
    EXPECT_EQ(names.columnNames, (std::array<std::string, 5>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(NameTextsTest, ServerNameComesFromTheNamePageAndColumnsFromTheFile) {
    languageFile("English.db", "[Config]\nName=Local\nColumn 1=Films\nColumn 2=TV\nColumn 3=Apps\nColumn 5=Featured\n");
    server.set("/ads/nameyy.html", "Server Name");
    auto names = runToEnd(readNameTexts(dir.path(), Language::English, NameSource::Server, pages));
    EXPECT_EQ(names.programName, "Server Name");
    EXPECT_EQ(names.columnNames, (std::array<std::string, 5>{"Films", "TV", "Apps", "", "Featured"}));
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/ads/nameyy.html"});
}

TEST_F(NameTextsTest, AMissingFileGivesEmptyNames) {
    auto names = runToEnd(readNameTexts(dir.path(), Language::SimplifiedChinese, NameSource::LanguageFile, pages));
    EXPECT_EQ(names.programName, "");
    for (auto& c : names.columnNames) EXPECT_EQ(c, "");
}

}  // namespace
}  // namespace veloro
