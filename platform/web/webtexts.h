#pragma once
// The texts that the browsers show by themselves (the full-screen notice, a refused download, the
// program's own pages), in the interface language in force.

#include <QString>
#include <functional>

namespace veloro {

enum class WebLanguage { SimplifiedChinese, TraditionalChinese, English };

struct WebText {
    const char* simplified;
    const char* traditional;
    const char* english;
};

// Where the browsers ask for the interface language each time they show a text; without one
// (or with none set), Simplified Chinese.
void setWebLanguage(std::function<WebLanguage()> current);
QString webText(const WebText& text);

namespace webtexts {
inline constexpr WebText kFullScreenNotice = {"按 Esc 键退出全屏", "按 Esc 鍵退出全螢幕", "Press Esc to exit full screen"};
inline constexpr WebText kDownloadRefused = {"已阻止下载", "已阻止下載", "Download blocked"};
inline constexpr WebText kDownloadRefusedBody = {"此网页未经点击试图下载多个文件：%1",
                                                 "此網頁未經點擊試圖下載多個檔案：%1",
                                                 "This page tried to download several files without a click: %1"};
inline constexpr WebText kUnreachableTitle = {"无法连接到服务", "無法連線到服務", "The service cannot be reached"};
inline constexpr WebText kUnreachableText = {"请检查网络连接，稍后再试。", "請檢查網路連線，稍後再試。",
                                             "Check the network connection and try again."};
inline constexpr WebText kUnreachableRetry = {"重试", "重試", "Try again"};
inline constexpr WebText kCrashedTitle = {"网页已停止运行", "網頁已停止運作", "The page stopped"};
inline constexpr WebText kCrashedText = {"显示此网页的进程意外结束。", "顯示此網頁的處理程序意外結束。",
                                         "The process that showed this page ended unexpectedly."};
inline constexpr WebText kCrashedRetry = {"重新加载", "重新載入", "Reload"};
}  // namespace webtexts

}  // namespace veloro
