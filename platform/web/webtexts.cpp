/*
 * Picks one of a text's three translations by asking a replaceable language function at the moment
 * of the call, so a change of language shows in the next text fetched.
 */
#include "platform/web/webtexts.h"

namespace veloro {
namespace {
// Created on first use, so a caller running during static initialisation still finds it.
std::function<WebLanguage()>& languageSource() {
    static std::function<WebLanguage()> source;
    return source;
}
}  // namespace

void setWebLanguage(std::function<WebLanguage()> current) { languageSource() = std::move(current); }

QString webText(const WebText& text) {
    const WebLanguage language = languageSource() ? languageSource()() : WebLanguage::SimplifiedChinese;
    switch (language) {
        case WebLanguage::TraditionalChinese: return QString::fromUtf8(text.traditional);
        case WebLanguage::English: return QString::fromUtf8(text.english);
        case WebLanguage::SimplifiedChinese: break;
    }
    return QString::fromUtf8(text.simplified);
}

}  // namespace veloro
