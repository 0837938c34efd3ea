/*
 * Formats the trimming countdown text and switches between showing that prompt and showing the
 * readings, depending on the seconds left.
 */
#include "coregui/meter/KyMeterTrimPrompt.h"

#include <QLabel>

#include "coregui/meter/KyMeterI18n.h"

namespace KyMeterTrimPrompt {

KyString textGet(unsigned long seconds, const KyString& domain) {
    // The translated template keeps its %d, which is filled with the seconds cast to int. For
    // example, 12 seconds yields "<b>12 (sec)</b> left".
    return KyString::format(
        KyMeterI18n::translate(
            "Preparing background trimming, please, wait, <b>%d (sec)</b> left...", domain),
        int(seconds));
}

void show(QLabel* prompt, QWidget* readings, unsigned long seconds, const KyString& domain) {
    if (seconds == 0) {
        prompt->hide();
        readings->show();
        return;
    }
    readings->hide();
    prompt->setText(textGet(seconds, domain).qt());
    prompt->show();
}

}  // namespace KyMeterTrimPrompt
