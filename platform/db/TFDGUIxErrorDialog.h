#pragma once
// Shows database engine errors to the user. Without a GUI the error goes to
// the application log; the GUI layer installs a presenter that opens a
// window-modal message (never a nested event loop).
#include <functional>

#include "db/EFDDBEngineException.h"

class TFDGUIxErrorDialog {
public:
    using Presenter = std::function<void(const KyString& caption, const EFDDBEngineException& e)>;

    // The caption: "Database engine error", translated without a domain.
    static KyString captionGet();
    // Replaces the presenter; an empty one restores the log line.
    static void presenterSet(Presenter p);
    // Presents the error; never throws.
    static void show(const EFDDBEngineException& e);
};
