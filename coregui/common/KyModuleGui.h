#pragma once
// What the GUI module bases and the tags editor share: the module's own image
// lists and the question box of a component. GUI thread only.
#include <vector>

#include "kycore/KyString.h"

class KyImageList;
class TComponent;
class TDlgUserPrompt;

namespace KyModuleGui {

// A module's three image lists, components of the module named imgsSmall_,
// imgsMed_ and imgsBig_: the small one holds "menu" and "layout" (from the GUI
// core's small list, when it exists) and then the pictures of smallNames; the
// big one the placeholder "icon", which plug-ins replace.
struct Images {
    KyImageList* small = nullptr;
    KyImageList* med = nullptr;
    KyImageList* big = nullptr;
};
Images imagesCreate(TComponent* module, const std::vector<const char*>& smallNames);

// The owner's question box (made there once): the GUI core's image
// "question", OK and Cancel, the caption and the message.
TDlgUserPrompt* questionPrepare(TComponent* owner, const KyString& caption,
                                const KyString& message);

}  // namespace KyModuleGui
