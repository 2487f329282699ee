#pragma once
// Where the tool reads the service's pages: a web root folder, or a running server through
// the shell's own HTTP client. Either way a page comes back as the bytes the shell would get.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/httpclient.h"

namespace veloro::pages {

struct PageRead {
    bool present = false;
    std::string body;  // the bytes, when present
    std::string why;   // why not, when absent
};

class PageSource {
public:
    virtual ~PageSource() = default;
    // The page at a relative path ("" is the start page), read once and remembered.
    const PageRead& read(std::string_view path);
    // Where the page is, for the reader: its address or its file.
    virtual std::string where(std::string_view path) const = 0;
    // What every page's address starts with, followed by the page's relative path.
    virtual std::string base() const = 0;
    // True when the first read got no answer at all: the server is not there, and no further
    // page is fetched (each would wait for the time-out again).
    virtual bool unreachable() const { return false; }

    // A folder for a path that is not an http or https address; nothing when it is neither.
    static std::unique_ptr<PageSource> open(const std::string& folderOrAddress, std::string& error);

protected:
    virtual PageRead load(std::string_view path) = 0;

private:
    std::map<std::string, PageRead, std::less<>> reads_;
};

class FolderSource : public PageSource {
public:
    explicit FolderSource(std::string root) : root_(std::move(root)) {}
    std::string where(std::string_view path) const override;
    std::string base() const override { return root_ + "/"; }
    // The file that holds the page; the start page is the folder's index.html (or another index.*).
    std::string file(std::string_view path) const;

protected:
    PageRead load(std::string_view path) override;

private:
    std::string root_;
};

class ServerSource : public PageSource {
public:
    explicit ServerSource(std::string base) : base_(std::move(base)) {}
    std::string where(std::string_view path) const override { return base_ + std::string(path); }
    std::string base() const override { return base_; }
    bool unreachable() const override { return !noAnswer_.empty(); }

protected:
    PageRead load(std::string_view path) override;

private:
    std::string base_;
    HttpClient http_;
    bool answered_ = false;
    std::string noAnswer_;  // why the server did not answer the first read
};

}  // namespace veloro::pages
