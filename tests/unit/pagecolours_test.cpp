// The program's own pages take the skin's colours by name.
#include "platform/system/pagecolours.h"

#include <gtest/gtest.h>

#include <string>

#include "palette.h"

namespace veloro {
namespace {

TEST(PageColours, NamedColoursAreFilledInAndEverythingElseStaysAsItIs) {
    struct Case {
        std::string page, filled;
    };
    // The rgb form writes decimal parts for use inside rgba(): f0, 84, 24 become 240, 132, 36. An
    // unknown name or form stays as text. When a second opening comes before the first is closed,
    // the inner one is filled and the outer stays.
    for (const Case& c : {
             Case{"", ""},
             Case{"body { color: #ececec; }", "body { color: #ececec; }"},
             Case{"outline: 2px solid {{colour:green}};", "outline: 2px solid #91bb00;"},
             Case{"{{colour:accent}}{{colour:title_text}}", "#f08424#ececec"},
             Case{"rgba({{rgb:accent}}, 0.45)", "rgba(240, 132, 36, 0.45)"},
             Case{"{{colour:hover_plate}}", "#ffffff1a"},
             Case{"{{colour:no_such_colour}} {{colour:accent}}", "{{colour:no_such_colour}} #f08424"},
             Case{"{{hex:green}} {{green}} {{:green}} {{colour:}}", "{{hex:green}} {{green}} {{:green}} {{colour:}}"},
             Case{"{{colour:green", "{{colour:green"},
             Case{"{{colour:green}", "{{colour:green}"},
             Case{"{{{colour:green}}}", "{#91bb00}"},
             Case{"{{ colour:green }}", "{{ colour:green }}"},
             Case{"a {{ b }} {{colour:white}}", "a {{ b }} #ffffff"},
             Case{"{{colour:gr{{colour:green}}", "{{colour:gr#91bb00"},
             Case{"\xE6\xAD\xA3{{colour:white}}\xE5\x9C\xA8", "\xE6\xAD\xA3#ffffff\xE5\x9C\xA8"},
         })
        EXPECT_EQ(fillPaletteColours(c.page), c.filled) << c.page;
}

TEST(PageColours, EveryColourOfThePaletteCanBeNamed) {
    for (const palette::NamedColour& c : palette::kNamed) {
        const std::string filled = fillPaletteColours("{{colour:" + std::string(c.name) + "}}");
        // An opaque colour is "#" and six digits, 7 characters; any other gets two more digits for
        // its alpha, as in "#ffffff1a".
        ASSERT_EQ(filled.size(), c.colour.alpha == 255 ? 7u : 9u) << c.name;
        EXPECT_EQ(std::stoul(filled.substr(1, 6), nullptr, 16),
                  (unsigned long)(c.colour.red << 16 | c.colour.green << 8 | c.colour.blue))
            << c.name;
    }
}

// The sizes matter: with about a million characters, a search that ran to the end of the page from
// each opening would take quadratic time.
TEST(PageColours, APageOfUnclosedPlaceholdersComesBackUnchanged) {
    const std::string braces(1 << 20, '{');
    EXPECT_EQ(fillPaletteColours(braces), braces);
    std::string opens;
    for (int i = 0; i < 100000; ++i) opens += "{{colour:x";
    // This closes only the last opening, whose name "x" is no colour, so even that one stays as it
    // is.
    opens += "}}";
    EXPECT_EQ(fillPaletteColours(opens), opens);
}

}  // namespace
}  // namespace veloro
