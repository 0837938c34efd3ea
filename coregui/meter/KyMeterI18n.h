#pragma once
// A meter plug-in's texts translate in its own domain (the plug-in's name,
// its files in modules/locale); the texts every meter shares ("Save", "Find
// device", the trimming countdown) in the meters' domain "trovik_meter"
// (locale/), and failing that in the program's.
#include "kycore/KyString.h"

namespace KyMeterI18n {

constexpr const char* sharedDomain = "trovik_meter";

// The text translated in domain, else in the meters', else in the program's;
// the text itself when none has it.
KyString translate(const KyString& text, const KyString& domain);

}  // namespace KyMeterI18n
