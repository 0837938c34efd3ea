/*
 * Locates the page's settings file in the settings folder and writes into it as one update.
 */
#include "coregui/browser/KyBrowserSettings.h"

#include <QDir>

#include "core/app/TDmCore.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamXml.h"

namespace KyBrowserSettings {

KyString pathGet() {
    return QDir(TDmCore::settingsFolderGet().qt()).filePath(fileName);
}

bool update(const std::function<void(KyStreamIntf&)>& write, const char* failure) {
    // The stream is committed only after write returns. Any exception from opening, writing or
    // committing is logged with its message and gives false.
    try {
        auto s = KyStreamXml::create(pathGet(), KyStreamIntf::ModeUpdate);
        write(*s);
        s->commit();
        return true;
    } catch (...) {
        KyLog::write(KyLog::Error, failure, {KyException::currentMessageGet()});
        return false;
    }
}

}  // namespace KyBrowserSettings
