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

void update(const std::function<void(KyStreamIntf&)>& write, const char* what) {
    try {
        auto s = KyStreamXml::create(pathGet(), KyStreamIntf::ModeUpdate);
        write(*s);
        s->commit();
    } catch (...) {
        KyLog::error(KyString::format("Could not save the data browser's %s: %s", what,
                                      KyException::currentMessageGet()));
    }
}

}  // namespace KyBrowserSettings
