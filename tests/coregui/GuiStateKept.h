#pragma once
// The GUI core's process-wide state as each test (and suite) found it: the
// view factories of node-data and hyper modules, and the platform and
// application style sheets a started program leaves on the application.
#include <QApplication>

#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "tests/core/FactoriesKept.h"

namespace coreguitest {

inline const bool kGuiStateKept = testutil::processStateKeep([] {
    const KyNodeDataViewFactory nodeViews = *KyNodeDataViewFactory::instanceGet();
    const KyHyperModuleViewFactory hyperViews = *KyHyperModuleViewFactory::instanceGet();
    const KyString platformStyle = TDmCoreGui::platformStyleBaseName();
    const QString sheet = qApp->styleSheet();
    return testutil::StateRestore([nodeViews, hyperViews, platformStyle, sheet] {
        *KyNodeDataViewFactory::instanceGet() = nodeViews;
        *KyHyperModuleViewFactory::instanceGet() = hyperViews;
        if (TDmCoreGui::platformStyleBaseName() != platformStyle) {
            if (platformStyle.isEmpty())
                TDmCoreGui::platformStyleReset();
            else
                TDmCoreGui::platformStyleLoad(platformStyle);
        }
        if (qApp->styleSheet() != sheet) qApp->setStyleSheet(sheet);
    });
});

}  // namespace coreguitest
