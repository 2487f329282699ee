#pragma once
// The texts that the browsers show by themselves (the full-screen notice, a refused download),
// in the interface language in force.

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
}  // namespace webtexts

}  // namespace veloro
