#include "windows/settings/settingsnotsaved.h"

#include <QCoreApplication>

#include "core/configstore.h"
#include "core/language.h"
#include "platform/ui/controls.h"
#include "platform/web/downloadnotice.h"

namespace veloro {
namespace {

const LanguageTexts kSummary = {"设置未能保存", "設定未能儲存", "Settings not saved"};
const LanguageTexts kBody = {"无法写入 %1，所做的设置只保留到程序退出。", "無法寫入 %1，所做的設定只保留到程式結束。",
                             "%1 cannot be written: your choices last only until the program ends."};
const LanguageTexts kNoAutostart = {"无法写入开机启动项，所做的设置只保留到程序退出。",
                                    "無法寫入開機啟動項，所做的設定只保留到程式結束。",
                                    "The automatic start cannot be written: your choices last only until the program ends."};

}  // namespace

void postSettingsNotSaved(const ConfigStore& config, std::optional<Language> interfaceLanguage) {
    const Language language = interfaceLanguage.value_or(Language::SimplifiedChinese);
    const QString body = config.saving() ? qtext(kNoAutostart[language])
                                         : qtext(kBody[language]).arg(QString::fromStdString(config.path()));
    // Told once in a run: the notifier lives until the program ends, with the answers it waits for.
    auto* notifier = new DownloadNotifier(QCoreApplication::instance());
    notifier->post(qtext(kSummary[language]), body, QString());
}

}  // namespace veloro
