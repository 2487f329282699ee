#pragma once
// Compares a test's text with its reviewed copy in tests/windows/golden/, and names the first line
// that differs. With VELORO_WRITE_GOLDEN=1 in the environment the test writes the copy instead,
// for review as a diff, and is skipped.

#include <gtest/gtest.h>

#include <QtGlobal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace veloro::test {

inline std::vector<std::string> goldenLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

inline void expectAsReviewed(const std::string& text, const std::string& name) {
    const std::string file = std::string(VELORO_GOLDEN_DIR) + "/" + name;
    if (qEnvironmentVariableIsSet("VELORO_WRITE_GOLDEN")) {
        std::ofstream(file, std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << file;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::vector<std::string> reviewed = goldenLines(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::vector<std::string> now = goldenLines(text);
    for (size_t i = 0; i < std::min(reviewed.size(), now.size()); ++i) {
        if (now[i] != reviewed[i])
            FAIL() << file << ":" << i + 1 << "\n  now:      " << now[i] << "\n  reviewed: " << reviewed[i];
    }
    EXPECT_EQ(now.size(), reviewed.size()) << "lines in " << file;
}

}  // namespace veloro::test
