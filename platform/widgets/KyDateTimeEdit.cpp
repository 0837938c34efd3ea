/*
 * Puts a calendar-popup date editor and a time editor side by side with equal stretch, and splits
 * a QDateTime between them or joins it back.
 */
#include "widgets/KyDateTimeEdit.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QTimeEdit>

KyDateTimeEdit::KyDateTimeEdit(QWidget* parent)
    : QWidget(parent), date_(new QDateEdit(this)), time_(new QTimeEdit(this)) {
    date_->setCalendarPopup(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(date_, 1);
    layout->addWidget(time_, 1);
    setFocusProxy(date_);
    // Both parts start at the current local date and time.
    dateTimeSet(QDateTime::currentDateTime());
}

QDateTime KyDateTimeEdit::dateTimeGet() const {
    return QDateTime(date_->date(), time_->time());
}

void KyDateTimeEdit::dateTimeSet(const QDateTime& dt) {
    date_->setDate(dt.date());
    time_->setTime(dt.time());
}
