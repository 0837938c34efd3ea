#pragma once
// The session dialog: the time stamp line, the session's name, description
// and tags (in a tags editor). It only holds values: the callers fill it,
// show it with their close handler and read it back. Found among its owner's
// components and reused. GUI thread only.
#include "kycore/KyDateTime.h"
#include "kycore_gui/TDlgBase.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDataSet;
class TFmeTagsEditor;

class TDlgSessionEdit : public TDlgBase {
    Q_OBJECT
public:
    explicit TDlgSessionEdit(TComponent* owner = nullptr);

    static TDlgSessionEdit* dlgCreate(TComponent* owner, const KyString& caption);
    // For a new session: its time stamp line reads "--" until tsSet.
    static TDlgSessionEdit* add(TComponent* owner);
    static TDlgSessionEdit* edit(TComponent* owner);

    void i18nInit() override;

    void tsTextSet(const KyString& text);
    // Keeps ts in ts_ and shows it.
    void tsSet(const TDateTime& ts);
    KyString nameGet() const;
    void nameSet(const KyString& name);
    KyString descrGet() const;
    void descrSet(const KyString& descr);
    // The tags as edited.
    TDataSet* tagsGet() const;
    // A copy of tags (none for null) to edit, as tags of "sessions".
    void tagsSet(TDataSet* tags);

    TDateTime ts_ = 0;  // the time stamp last given to tsSet
    TFmeTagsEditor* tagsEditor_ = nullptr;
    QLabel* lblTimestamp_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLineEdit* edName_ = nullptr;
    QLabel* lblDescr_ = nullptr;
    QPlainTextEdit* edDescr_ = nullptr;
    QGroupBox* gbxTags_ = nullptr;

private:
    KyString tsText_;  // the text in the time stamp line, untranslated
};
