/*
 * Creates the value control for each editor class of a filter field and moves value text between
 * such a control and a row. editorCreate picks the widget by editor class alone, while
 * editorToValue and valueToEditor look at the operator first (list, then null) and only then at
 * the field's editor type. Each side reaches the widget through qobject_cast, so a control of an
 * unexpected class yields empty text or is left untouched instead of being misread. Date and time
 * controls go through KyLocale's locale and the formats KyDbFilterFieldInfo hands out, in both
 * directions.
 */
#include "coregui/browser/KyDbFilterFieldEditors.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "kycore/KyLocale.h"
#include "widgets/KyDateTimeEdit.h"
#include "widgets/KyListEditor.h"

using Info = KyDbFilterFieldInfo;
using Bin = KyDbFilterOperatorBinary;

namespace KyDbFilterFieldEditors {

// When parent is not null the control joins its Qt object tree and is deleted with it; any class
// not named here, such as one for plain text, gets a line edit.
QWidget* editorCreate(Info::EditorClass cls, QWidget* parent) {
    switch (cls) {
        case Info::classListEditor:
            return new KyListEditor(parent);
        case Info::classLabel:
            return new QLabel(parent);
        case Info::classComboBox: {
            auto* box = new QComboBox(parent);
            // Index 0 is "FALSE" and index 1 "TRUE"; valueToEditor selects by exact text, so a
            // boolean value text must be spelled one of these two ways to be shown.
            box->addItems({"FALSE", "TRUE"});
            return box;
        }
        case Info::classDateEdit: {
            // Starts at today's date, which stays when valueToEditor is given a text it cannot
            // read as a date.
            auto* edit = new QDateEdit(QDate::currentDate(), parent);
            edit->setLocale(KyLocale::locale());
            edit->setDisplayFormat(Info::dateFormatGet());
            edit->setCalendarPopup(true);
            return edit;
        }
        case Info::classTimeEdit: {
            auto* edit = new QTimeEdit(QTime::currentTime(), parent);
            edit->setLocale(KyLocale::locale());
            edit->setDisplayFormat(Info::timeFormatGet());
            return edit;
        }
        case Info::classDateTimeEdit: {
            // The date-time control holds a separate date edit and time edit, each given its own
            // display format here.
            auto* edit = new KyDateTimeEdit(parent);
            edit->setLocale(KyLocale::locale());
            edit->dateEditGet()->setDisplayFormat(Info::dateFormatGet());
            edit->timeEditGet()->setDisplayFormat(Info::timeFormatGet());
            return edit;
        }
        default:
            return new QLineEdit(parent);
    }
}

KyString editorToValue(const Info& info, const KyString& op, const QWidget* editor) {
    if (!editor) return {};
    // The list check comes before the null check and the editor type, so under a list operator
    // only a KyListEditor is read, whatever the field holds.
    if (Bin::isListOp(op)) {
        const auto* list = qobject_cast<const KyListEditor*>(editor);
        // Items "a" and "b" give "a,b"; valueToEditor splits at every comma, so an item that
        // itself holds a comma comes back as two items.
        return list ? list->itemsGet().join(',') : QString();
    }
    // Under a null operator the editor is not read at all: the value is always the text "NULL".
    if (Bin::isNullOp(op)) return "NULL";
    switch (info.editorTypeGet()) {
        case Info::editorBoolean: {
            const auto* box = qobject_cast<const QComboBox*>(editor);
            return box ? box->currentText() : QString();
        }
        case Info::editorDate:
        case Info::editorTime: {
            // QDateEdit and QTimeEdit both derive from QDateTimeEdit, so one cast serves both
            // editor types; text() is the text as shown in the display format set in editorCreate.
            const auto* edit = qobject_cast<const QDateTimeEdit*>(editor);
            return edit ? edit->text() : QString();
        }
        case Info::editorDateTime: {
            const auto* edit = qobject_cast<const KyDateTimeEdit*>(editor);
            return edit ? edit->dateEditGet()->text() + " " + edit->timeEditGet()->text()
                        : QString();
        }
        default: {
            const auto* edit = qobject_cast<const QLineEdit*>(editor);
            return edit ? edit->text() : QString();
        }
    }
}

void valueToEditor(const Info& info, const KyString& op, QWidget* editor, const KyString& value) {
    if (!editor) return;
    const QLocale locale = KyLocale::locale();
    // Mirrors editorToValue: list operator, then null operator, then the field's editor type.
    if (Bin::isListOp(op)) {
        if (auto* list = qobject_cast<KyListEditor*>(editor))
            list->itemsSet(value.isEmpty() ? QStringList() : value.qt().split(','));
        return;
    }
    if (Bin::isNullOp(op)) {
        // Under a null operator only a label takes the text; any other control is left as it is.
        if (auto* label = qobject_cast<QLabel*>(editor)) label->setText(value);
        return;
    }
    switch (info.editorTypeGet()) {
        case Info::editorBoolean:
            if (auto* box = qobject_cast<QComboBox*>(editor))
                box->setCurrentIndex(box->findText(value, Qt::MatchExactly));
            return;
        case Info::editorDate:
            if (auto* edit = qobject_cast<QDateEdit*>(editor)) {
                const QDate d = locale.toDate(value, Info::dateFormatGet());
                // An unreadable text leaves the edit at the date it already shows.
                if (d.isValid()) edit->setDate(d);
            }
            return;
        case Info::editorTime:
            if (auto* edit = qobject_cast<QTimeEdit*>(editor)) {
                const QTime t = locale.toTime(value, Info::timeFormatGet());
                if (t.isValid()) edit->setTime(t);
            }
            return;
        case Info::editorDateTime:
            // Read as a whole: a date format may hold blanks of its own.
            if (auto* edit = qobject_cast<KyDateTimeEdit*>(editor)) {
                const QDateTime dt = locale.toDateTime(value, Info::dateTimeFormatGet());
                if (dt.isValid()) edit->dateTimeSet(dt);
            }
            return;
        default:
            // Field types without their own control take the text unchanged.
            if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(value);
            return;
    }
}

}  // namespace KyDbFilterFieldEditors
