#include "platform/system/pagecolours.h"

#include <cstdio>
#include <optional>

#include "palette.h"

namespace veloro {
namespace {

std::optional<palette::Colour> colourNamed(std::string_view name) {
    for (const palette::NamedColour& c : palette::kNamed)
        if (c.name == name) return c.colour;
    return std::nullopt;
}

// The text a placeholder's inside ("colour:accent") stands for, if it names a colour.
std::optional<std::string> filled(std::string_view inside) {
    const size_t colon = inside.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view form = inside.substr(0, colon);
    const std::optional<palette::Colour> c = colourNamed(inside.substr(colon + 1));
    if (!c) return std::nullopt;
    char text[32];
    if (form == "colour") {
        if (c->alpha == 255)
            std::snprintf(text, sizeof text, "#%02x%02x%02x", c->red, c->green, c->blue);
        else
            std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", c->red, c->green, c->blue, c->alpha);
    } else if (form == "rgb") {
        std::snprintf(text, sizeof text, "%d, %d, %d", c->red, c->green, c->blue);
    } else {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::string fillPaletteColours(std::string_view page) {
    constexpr std::string_view kOpen = "{{", kClose = "}}";
    // Longer than any placeholder: the search for a close stays near its open, whatever the page.
    constexpr size_t kLongest = 64;
    std::string out;
    out.reserve(page.size());
    size_t from = 0;
    while (true) {
        const size_t open = page.find(kOpen, from);
        if (open == std::string_view::npos) break;
        const std::string_view rest = page.substr(open + kOpen.size(), kLongest);
        const size_t close = rest.find(kClose);
        const std::optional<std::string> text =
            close == std::string_view::npos ? std::nullopt : filled(rest.substr(0, close));
        if (!text) {
            // Not a colour: its first brace stays, and the search goes on from the next one.
            out.append(page.substr(from, open + 1 - from));
            from = open + 1;
            continue;
        }
        out.append(page.substr(from, open - from));
        out.append(*text);
        from = open + kOpen.size() + close + kClose.size();
    }
    out.append(page.substr(from));
    return out;
}

}  // namespace veloro
