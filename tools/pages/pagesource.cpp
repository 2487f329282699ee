#include "tools/pages/pagesource.h"

#include <filesystem>

#include "core/serveraddress.h"
#include "platform/system/files.h"

namespace veloro::pages {

const PageRead& PageSource::read(std::string_view path) {
    auto found = reads_.find(path);
    if (found == reads_.end()) found = reads_.emplace(std::string(path), load(path)).first;
    return found->second;
}

std::unique_ptr<PageSource> PageSource::open(const std::string& folderOrAddress, std::string& error) {
    if (folderOrAddress.starts_with("http://") || folderOrAddress.starts_with("https://")) {
        if (!isWebAddress(folderOrAddress)) {
            error = "not a web address: " + folderOrAddress;
            return nullptr;
        }
        // Page paths are appended to the base as they are, so it ends in "/".
        std::string base = folderOrAddress.ends_with('/') ? folderOrAddress : folderOrAddress + "/";
        return std::make_unique<ServerSource>(base);
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folderOrAddress, ec)) {
        error = "neither a folder nor an http or https address: " + folderOrAddress;
        return nullptr;
    }
    return std::make_unique<FolderSource>(folderOrAddress);
}

std::string FolderSource::file(std::string_view path) const {
    if (!path.empty()) return root_ + "/" + std::string(path);
    // The web server answers the base address with the folder's index page, of whatever kind.
    const std::string html = root_ + "/index.html";
    std::error_code ec;
    if (std::filesystem::exists(html, ec)) return html;
    for (const auto& entry : std::filesystem::directory_iterator(root_, ec))
        if (entry.path().stem() == "index" && entry.is_regular_file(ec)) return entry.path().string();
    return html;
}

std::string FolderSource::where(std::string_view path) const { return file(path); }

PageRead FolderSource::load(std::string_view path) {
    const std::string name = file(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return {false, {}, "no such file"};
    auto bytes = readExistingFile(name);
    if (!bytes) return {false, {}, "cannot be read"};
    return {true, std::move(*bytes), {}};
}

PageRead ServerSource::load(std::string_view path) {
    if (unreachable()) return {false, {}, noAnswer_};
    HttpReply reply = http_.fetch(where(path));
    if (reply.status != 0) answered_ = true;
    if (!answered_) noAnswer_ = reply.error;
    if (!reply.ok) return {false, {}, reply.error};
    return {true, std::move(reply.body), {}};
}

}  // namespace veloro::pages
