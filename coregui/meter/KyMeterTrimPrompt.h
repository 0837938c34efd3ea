#pragma once
// The light meters' background trimming: until the background is known, a
// prompt with the seconds left covers the readings.
#include "kycore/KyString.h"

class QLabel;
class QWidget;

namespace KyMeterTrimPrompt {

// The prompt's text for that many seconds left, translated in the plug-in's domain.
KyString textGet(unsigned long seconds, const KyString& domain);
// 0 seconds shows the readings and hides the prompt; more shows the prompt
// with the seconds left in place of the readings.
void show(QLabel* prompt, QWidget* readings, unsigned long seconds, const KyString& domain);

}  // namespace KyMeterTrimPrompt
