/*
 * Builds a message prompt: an image beside a wrapped plain-text message, with Yes and No buttons
 * added next to the base dialog's OK and Cancel. buttonsSet shows the chosen buttons and makes one
 * of them the default. messageSet fits the height to the new text.
 */
#include "kycore_gui/TDlgUserPrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore_gui/KyUtilities.h"

namespace {
constexpr int kImageSize = 48;
constexpr int kWidthMin = 360;
}  // namespace

TDlgUserPrompt::TDlgUserPrompt(TComponent* owner) : TDlgBase(owner) {
    auto* row = new QWidget(layContents_);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    imgIcon_ = new KyGlyph(row);
    imgIcon_->setObjectName("imgIcon_");
    imgIcon_->setFixedSize(kImageSize, kImageSize);
    box->addWidget(imgIcon_, 0, Qt::AlignTop);
    lblMessage_ = new QLabel(row);
    lblMessage_->setObjectName("lblMessage_");
    lblMessage_->setTextFormat(Qt::PlainText);
    lblMessage_->setWordWrap(true);
    lblMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The caller gives the message translated and filled in.
    KyI18nTreeTranslator::skipSet(lblMessage_, true);
    box->addWidget(lblMessage_, 1);
    contentsLayoutGet()->addWidget(row);

    btnYes_ = new QPushButton("Yes", layBtns_);
    btnYes_->setObjectName("btnYes_");
    btnNo_ = new QPushButton("No", layBtns_);
    btnNo_->setObjectName("btnNo_");
    // Yes and No stand before OK and Cancel.
    auto* btns = static_cast<QHBoxLayout*>(layBtns_->layout());
    // Index 0 is the stretch, so the bar reads: stretch, Yes, No, OK, Cancel.
    btns->insertWidget(1, btnYes_);
    btns->insertWidget(2, btnNo_);
    connect(btnYes_, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnNo_, &QPushButton::clicked, this, [this] { done(mrNo); });

    // Sets a width floor only; the height comes from heightFit.
    clientSizeMinSet(kWidthMin, 0);
    buttonsSet(btnsOkCancel);
}

void TDlgUserPrompt::imagesSet(KyImageList* images) {
    imgIcon_->imagesSet(images);
}

void TDlgUserPrompt::imageIndexSet(int index) {
    imgIcon_->imageIndexSet(index);
}

void TDlgUserPrompt::imageNameSet(const KyString& name) {
    // The name is looked up in the glyph's current image list, so imagesSet must come first.
    imgIcon_->imageIndexSet(KyUtilities::imageIndexFindByName(imgIcon_->imagesGet(), name));
}

void TDlgUserPrompt::messageSet(const KyString& message) {
    lblMessage_->setText(message.qt());
    // Wrapped text changes the height the dialog needs.
    heightFit();
}

KyString TDlgUserPrompt::messageGet() const {
    return lblMessage_->text();
}

// buttons is a bit set of mb flags; each button is shown only when its flag is set.
void TDlgUserPrompt::buttonsSet(int buttons) {
    buttons_ = buttons;
    btnYes_->setVisible(buttons & mbYes);
    btnNo_->setVisible(buttons & mbNo);
    btnOk_->setVisible(buttons & mbOK);
    btnCancel_->setVisible(buttons & mbCancel);
    // Enter answers with the first button of the set.
    QPushButton* first = buttons & mbYes ? btnYes_ : buttons & mbOK ? btnOk_ : btnCancel_;
    for (QPushButton* b : {btnYes_, btnNo_, btnOk_, btnCancel_}) b->setDefault(b == first);
}
