#pragma once
// The GUI core's image lists: their names in list order, the pictures (SVG,
// built in under :/images/<name>.svg) rendered at each list's sizes, and the
// lists themselves while the GUI core holds them, for what stands below it (the
// shared dialogs and the module bases) and so cannot reach the GUI core.
// GUI thread only.
#include <QString>
#include <initializer_list>
#include <vector>

class KyImageList;

namespace TDmCoreGuiImages {

extern const std::vector<const char*> smallNames;
extern const std::vector<const char*> spanNames;  // in the small list, after smallNames
extern const std::vector<const char*> medNames;
extern const std::vector<const char*> bigNames;

// Small images: 16 px with a 24 px variant; span images 24 px with 32 and 48;
// medium 24 px; big 48 px. Throws KyException for a missing picture.
void fill(KyImageList* small, KyImageList* med, KyImageList* big);
// Adds the named pictures of the resource folder (a plug-in has its own) to
// the list, rendered at the sizes (the first is the base size). Throws
// KyException for a missing picture.
void listFill(KyImageList* list, const std::vector<const char*>& names,
              std::initializer_list<int> sizes, const QString& folder = ":/images");

// The GUI core's lists once it made them (the GUI core sets them); each reads null
// before and once the list is freed.
void listsSet(KyImageList* small, KyImageList* med, KyImageList* big);
KyImageList* smallGet();
KyImageList* medGet();
KyImageList* bigGet();

}  // namespace TDmCoreGuiImages
