#pragma once
// What the program hands to the desktop's opener or loads into a browser from outside: web
// addresses alone (an allow-list), and the one link the program builds itself, contact support's
// messenger link.

#include <string>
#include <string_view>

namespace veloro {

// Whether a text is a web address: "http://" or "https://" (either case), then a host, in the
// characters an address is written in (RFC 3986; other than ASCII, only as "%" and two hex
// digits, or as UTF-8 text), so with no blank, control character or backslash: a blank would
// let the text pass for several arguments or an option, a backslash for a share. Any other
// scheme is refused, whatever it is: a share ("smb:"), a package ("apt:") or a program's own
// scheme opens local programs, and "file:", "data:" or "javascript:" read files or run script
// on the user's side. What reaches the desktop passes Qt's strict parse besides (openLink).
bool isWebAddress(std::string_view text);

inline constexpr std::string_view kSupportLinkPrefix = "tencent://message/?uin=";

// The messenger link of contact support: the fixed prefix, the account text reduced to its
// digits, "&Site=", the program name and "&Menu=yes". In the name, "%", "&", "#" and control
// characters are percent-encoded, so that no name changes the link's parts; blanks and every
// other character (Chinese) reach the messenger as they are.
std::string supportLink(std::string_view accountText, std::string_view programName);

// Whether a text has the form that supportLink gives, and no other.
bool isSupportLink(std::string_view text);

}  // namespace veloro
