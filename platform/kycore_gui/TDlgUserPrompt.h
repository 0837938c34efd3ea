#pragma once
// The question box: an image, a message and a set of buttons (OK and Cancel
// unless set otherwise). Yes gives mrYes, No mrNo.
#include "kycore_gui/TDlgBase.h"

class KyGlyph;
class KyImageList;
class QLabel;

class TDlgUserPrompt : public TDlgBase {
    Q_OBJECT
public:
    // Buttons, combined into a button set: 11 is Yes, No and Cancel.
    enum Button { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
    static constexpr int btnsOk = mbOK;
    static constexpr int btnsOkCancel = mbOK | mbCancel;
    static constexpr int btnsYesNoCancel = mbYes | mbNo | mbCancel;

    explicit TDlgUserPrompt(TComponent* owner = nullptr);

    void imagesSet(KyImageList* images);
    void imageIndexSet(int index);
    // The image of that name in the images set (none when missing).
    void imageNameSet(const KyString& name);
    // Shown as plain text.
    void messageSet(const KyString& message);
    KyString messageGet() const override;
    void buttonsSet(int buttons);
    int buttonsGet() const { return buttons_; }

    KyGlyph* imgIcon_ = nullptr;
    QLabel* lblMessage_ = nullptr;
    QPushButton* btnYes_ = nullptr;
    QPushButton* btnNo_ = nullptr;

private:
    int buttons_ = btnsOkCancel;
};
