// The page under the program's style sheets: the item under the mouse of a drop-down list is
// drawn as the selected one, with its text in the selection's colours; the filter panes' tool
// buttons draw their pictures at their image list's size.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <map>

#include "ChartFixture.h"
#include "coregui/browser/KyDbFilterTreeModel.h"
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "coregui/sessions/TDlgTagAddOrEdit.h"
#include "widgets/KyTreeView.h"

namespace browsertest {
namespace {

using testutil::backgroundOf;
using testutil::inkOf;

// The dark pixels of a text drawn black on white in that font: what its item shows of it.
int textInkOf(const QString& text, const QFont& font) {
    const QFontMetrics fm(font);
    QImage img(fm.horizontalAdvance(text) + 4, fm.height() + 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    return inkOf(img);
}

struct Hovered {
    QRgb background = 0;       // of the item under the mouse
    QRgb otherBackground = 0;  // of the item below it
    int ink = 0;               // of the text of the item under the mouse
    int textInk = 0;           // of its text drawn plainly
    int listWidth = 0;         // the list's room for its items
    int widestItem = 0;        // the width its widest item needs
};

// Opens the list, moves the mouse onto its first shown item that is not the current one and
// takes the picture of that item and of the one below it, inside their edges (where a frame
// may be drawn) and, for the ink, right of the item's picture.
Hovered hoveredItemGet(QComboBox* box, const QString& name) {
    box->showPopup();
    testutil::guiDrain();
    QAbstractItemView* view = box->view();
    int row = view->indexAt(QPoint(4, 4)).row();
    if (row == box->currentIndex()) ++row;
    const QModelIndex hovered = view->model()->index(row, box->modelColumn());
    const QModelIndex below = view->model()->index(row + 1, box->modelColumn());
    const QRect shown = view->viewport()->rect().adjusted(3, 3, -3, -3);
    const QRect r = view->visualRect(hovered) & shown;
    QTest::mouseMove(view->viewport(), r.center());
    testutil::guiDrain();
    const QImage list = view->viewport()->grab().toImage();
    list.save(testutil::screenshotFolder("browser") + "/list_hovered_" + name + ".png");
    Hovered h;
    const QRect inside = r.adjusted(0, 3, 0, -3);
    h.background = backgroundOf(list.copy(inside));
    h.otherBackground =
        backgroundOf(list.copy((view->visualRect(below) & shown).adjusted(0, 3, 0, -3)));
    const int picture = box->itemIcon(row).isNull() ? 0 : box->iconSize().width() + 4;
    h.ink = inkOf(list.copy(inside.adjusted(picture, 0, 0, 0)));
    h.textInk = textInkOf(box->itemText(row), view->font());
    h.listWidth = view->viewport()->width();
    h.widestItem = view->sizeHintForColumn(box->modelColumn());
    box->hidePopup();
    testutil::guiDrain();
    return h;
}

// Shown under the mouse (another background than the item below) and with half the ink of
// its text; the list as wide as its widest item.
void hoveredItemCheck(QComboBox* box, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_GE(box->count(), 3);
    const Hovered h = hoveredItemGet(box, name);
    EXPECT_NE(h.background, h.otherBackground) << "the item is shown under the mouse";
    EXPECT_GE(h.ink, h.textInk / 2) << "its text is drawn";
    EXPECT_GT(h.textInk, 0);
    EXPECT_GE(h.listWidth, h.widestItem) << "no item is cut";
}

class BrowserStyleTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        TDmCoreGui::platformStyleLoad("winTabletBlue");
        gui->appStyleLoad();
    }
    void TearDown() override {
        TDmCoreGui::platformStyleReset();
        ChartTest::TearDown();
    }
};

TEST_F(BrowserStyleTest, TheItemUnderTheMouseKeepsAReadableText) {
    dataView(-1, kApplMain, "illuminance");
    // The data views and the series colour and width in the drawer.
    page->configToggle();
    TFmeDataChartingConfigItem* e = row("e");
    ASSERT_NE(e, nullptr);
    drain();
    e->btnDetails_->click();
    drain();
    TFmeDataChartingConfigItemDetail* d = e->detailsGet();
    ASSERT_NE(d, nullptr);
    std::vector<std::pair<QComboBox*, QString>> boxes{{page->cbxViews_, "views"},
                                                      {d->cbxColor_, "series_colour"},
                                                      {d->cbxWidth_, "series_width"}};
    // A condition's field and operator, edited in place in the data filter.
    page->filterShowToggle();
    TFmeDbFilterBuilder* pane = page->dataFilterPane_;
    pane->criteriaStringSet("[d].[e] = 2.5");
    drain();
    KyTreeView* tree = pane->filterTree_;
    for (int column : {KyDbFilterTreeModel::colSubj, KyDbFilterTreeModel::colCondition}) {
        tree->edit(pane->modelGet()->index(0, column));
        drain();
        auto* box = qobject_cast<QComboBox*>(tree->inplaceEditorGet());
        ASSERT_NE(box, nullptr) << column;
        hoveredItemCheck(
            box, column == KyDbFilterTreeModel::colSubj ? "filter_field" : "filter_condition");
        tree->inplaceEditorPost();
        drain();
    }
    // The tag dialog's list of tags.
    TDlgTagAddOrEdit* tags = TDlgTagAddOrEdit::add(page.get(), "illuminance", "");
    tags->show();
    drain();
    boxes.push_back({tags->cbxTag_, "tag_dialog"});
    for (const auto& [box, name] : boxes) hoveredItemCheck(box, name);
    tags->hide();
}

// The rectangle of the pixels that are not (nearly) the background's colour.
QRect pictureBoundsOf(const QImage& img, QRgb background) {
    QRect r;
    const QColor b(background);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            const int d = std::abs(c.red() - b.red()) + std::abs(c.green() - b.green()) +
                          std::abs(c.blue() - b.blue());
            if (d > 40) r |= QRect(x, y, 1, 1);
        }
    return r;
}

TEST_F(BrowserStyleTest, TheFilterPanesToolButtonsDrawTheirPicturesAtTheirSize) {
    dataView(-1, kApplMain, "illuminance");
    page->filterShowToggle();
    drain();
    int buttons = 0;
    for (QWidget* pane :
         std::initializer_list<QWidget*>{page->tagFilterPane_, page->dataFilterPane_})
        for (QToolButton* b : pane->findChildren<QToolButton*>()) {
            if (!b->defaultAction()) continue;  // the tool bar's own extension button
            SCOPED_TRACE(b->defaultAction()->objectName().toStdString());
            ++buttons;
            const QImage shot = b->grab().toImage();
            // Inside the button's border.
            const QImage inside = shot.copy(shot.rect().adjusted(1, 1, -1, -1));
            const QRect drawn = pictureBoundsOf(inside, backgroundOf(inside));
            const QImage own = b->icon().pixmap(24, 24).toImage();
            const QRect expected =
                pictureBoundsOf(own, qRgb(255, 255, 255)) | pictureBoundsOf(own, qRgb(0, 0, 0));
            EXPECT_EQ(b->iconSize(), QSize(24, 24));
            EXPECT_NEAR(drawn.width(), expected.width(), 2);
            EXPECT_NEAR(drawn.height(), expected.height(), 2);
        }
    EXPECT_EQ(buttons, 14);
    testutil::screenshotSave(page->filterPanel_, "browser", "filter_panes_buttons");
}

}  // namespace
}  // namespace browsertest
