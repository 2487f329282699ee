// The two rules of what leaves the program for the desktop: web addresses, and the one
// messenger link that the program builds itself.
#include "platform/system/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veloro {
namespace {

TEST(WebAddressRule, TakesHttpAndHttpsAloneAndRefusesEveryOtherScheme) {
    for (const char* yes : {"http://ads.example/click?id=7", "https://video.example/a%20b", "HTTP://ADS.EXAMPLE/",
                            "HTTPS://a", "http://127.0.0.1:8731/x.html"})
        EXPECT_TRUE(isWebAddress(yes)) << yes;
    for (const char* no : {"smb://share.example/public/run.desktop", "SMB://share.example/run.desktop",
                           "sftp://user@host.example/home/user", "nfs://host.example/export", "apt:evil-package",
                           "apt://install/evil-package", "vscode://file/etc/passwd", "help:gnome-help", "ghelp:x",
                           "view-source:file:///etc/passwd", "view-source:http://a/",
                           "mailto:ads@example.test?attach=/etc/shadow", "javascript:alert(1)",
                           "data:text/html,<script>alert(1)</script>", "file:///etc/passwd", "FILE:/home",
                           "tencent://message/?uin=1", "ftp://ads.example/a", "http:", "HTTP:/a", "http:a",
                           "http:\\\\a\\b", "http://", "https:///etc/passwd", "", " ", " http://a/", "http://a/\n",
                           "http://a/\x7F", "-http://a/", "/usr/bin/xterm", "www.example.test"})
        EXPECT_FALSE(isWebAddress(no)) << no;
}

// What a text advertisement's link may hold to make the opener take it for more than one
// address, for an option, or for a share.
TEST(WebAddressRule, AnAddressIsWrittenInAddressCharactersWithAHost) {
    // Characters beyond ASCII may stand unescaped in host and path, and square brackets may
    // enclose an IPv6 host or appear in the query.
    for (const char* yes : {"http://a/~!$&'()*+,;=:@/?q=[1]#x", "http://u:p@ads.example:8080/p", "http://[::1]:80/",
                            "http://a?x", "http://a#x", "http://ads.example/影音/%E5%BD%B1", "http://影视.example/",
                            "https://a/%2f%2F"})
        EXPECT_TRUE(isWebAddress(yes)) << yes;
    for (const char* no : {"http:// --new-window file:///etc/passwd", "http://\\\\attacker\\share", "http://\\attacker/share",
                           "http://a\\b/", "http://a/b\\c", "http://a/b c", "http://a b/", "http://a/\tb", "http://a/\x7F",
                           "http://a/\"x", "http://a/<script>", "http://a/{x}", "http://a/|x", "http://a/^", "http://a/`",
                           "http://a/%zz", "http://a/%", "http://a/%4", "http://@/", "http://u@/x", "http://:80/",
                           "http://[]/", "http://[::1/", "http://a]/", "http:///a", "http://?x", "http://#x"})
        EXPECT_FALSE(isWebAddress(no)) << no;
}

// Of the account only the digits are kept, so "12 34" becomes 1234. In the name, "&", "#", "%" and
// control characters are escaped, while blanks, "=" and Chinese stay: "A&uin=666#x" becomes
// "A%26uin=666%23x", which adds no second uin.
TEST(SupportLink, TheAccountIsItsDigitsAndTheNameCannotChangeTheLinksParts) {
    struct Case {
        std::string account;
        std::string name;
        std::string link;
    };
    for (const Case& c : std::vector<Case>{
             {"123", "Video", "tencent://message/?uin=123&Site=Video&Menu=yes"},
             {"", "维洛 影音", "tencent://message/?uin=&Site=维洛 影音&Menu=yes"},
             {"12 34\r\n", "影视", "tencent://message/?uin=1234&Site=影视&Menu=yes"},
             {"1&Menu=no#x\n/etc/passwd", "V", "tencent://message/?uin=1&Site=V&Menu=yes"},
             {"5", "A&uin=666#x", "tencent://message/?uin=5&Site=A%26uin=666%23x&Menu=yes"},
             {"5", "100%\r\n\tok\x7F", "tencent://message/?uin=5&Site=100%25%0D%0A%09ok%7F&Menu=yes"},
             {"5", "", "tencent://message/?uin=5&Site=&Menu=yes"},
         }) {
        const std::string link = supportLink(c.account, c.name);
        EXPECT_EQ(link, c.link) << c.account << " / " << c.name;
        // The builder and the check must agree, or the program would refuse its own link. No such
        // link may count as a web address, so the two rules stay apart.
        EXPECT_TRUE(isSupportLink(link)) << link;
        EXPECT_FALSE(isWebAddress(link)) << link;
    }
}

// The whole text must match, with uin, Site and Menu in this order and nothing before or after.
// Unlike a web address, the scheme must be in lower case. An unescaped "&" or "#" in the name, or
// a percent sign without two hex digits, fails as well.
TEST(SupportLink, OnlyTheBuiltFormPassesTheOpenersCheck) {
    for (const char* no : {"", "tencent://message/?uin=1&Site=V", "tencent://message/?uin=1&Menu=yes",
                           "tencent://message/?uin=1a&Site=V&Menu=yes", "tencent://message/?uin=1&Site=V&x=1&Menu=yes",
                           "tencent://message/?uin=1&Site=V#&Menu=yes", "tencent://message/?uin=1&Site=V\n&Menu=yes",
                           "tencent://message/?uin=1&Site=100%&Menu=yes", "tencent://message/?uin=1&Site=%G1&Menu=yes",
                           "tencent://message/?uin=1&Site=V&Menu=yes\n", "TENCENT://message/?uin=1&Site=V&Menu=yes",
                           "tencent://groupwpa/?uin=1&Site=V&Menu=yes", "smb://a/?uin=1&Site=V&Menu=yes",
                           "http://a/tencent://message/?uin=1&Site=V&Menu=yes"})
        EXPECT_FALSE(isSupportLink(no)) << no;
}

}  // namespace
}  // namespace veloro
