#pragma once
// A date and a time of day edited side by side: a date part and a time part, each
// with its own display format. GUI thread only.
#include <QDateTime>
#include <QWidget>

class QDateEdit;
class QTimeEdit;

class KyDateTimeEdit : public QWidget {
    Q_OBJECT
public:
    explicit KyDateTimeEdit(QWidget* parent = nullptr);

    QDateEdit* dateEditGet() const { return date_; }
    QTimeEdit* timeEditGet() const { return time_; }
    QDateTime dateTimeGet() const;
    void dateTimeSet(const QDateTime& dt);

private:
    QDateEdit* date_;
    QTimeEdit* time_;
};
