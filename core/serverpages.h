#pragma once
// The service's server: its address from Service.ini, page addresses and page fetches.

#include <optional>
#include <string>
#include <string_view>

#include "core/serveraddress.h"
#include "platform/system/httpclient.h"

namespace veloro {

// Service.ini in the program folder, section "Service": Server and Website hold the two
// addresses enciphered, Key the key text, ConnectTimeout and FetchTimeout seconds.
struct ServiceSettings {
    std::string serverAddress;   // deciphered; ends in "/"
    std::string websiteAddress;  // deciphered
    HttpTimeouts timeouts;

    // Reads and deciphers the file; addresses that do not decipher are empty.
    static ServiceSettings load(const std::string& serviceIniPath);
    // The key text of the file, or nothing when the key is missing or empty.
    static std::optional<std::string> keyText(const std::string& serviceIniPath);
};

class ServerPages {
public:
    ServerPages(std::string baseAddress, HttpTimeouts timeouts);

    // The base address followed directly by the path; the base alone is the start page.
    std::string pageAddress(std::string_view path) const;
    // The page's body as text; the empty text when the fetch failed.
    std::string fetchPage(std::string_view path);
    Switch fetchSwitch(std::string_view path);

    const std::string& baseAddress() const { return base_; }

private:
    std::string base_;
    HttpClient http_;
};

}  // namespace veloro
