// Style sheets select on style lookups and names and set painted colours;
// image lists find images by name and copy them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

#include "GuiTestUtil.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyRectangle.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TFrame.h"
#include "tests/common/GuiUtil.h"

namespace {

// Writes text into a file in the temporary directory and returns its path; a failed open is
// recorded as a test failure, but the path is still returned.
QString fileWrite(const QTemporaryDir& dir, const char* name, const char* text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

// Picks the pixel at half width and half height, integer division, e.g. (50, 30) in a 100 by 60
// image.
QColor centreOf(const QImage& img) {
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

class StylesTest : public ::testing::Test {
protected:
    // Clearing both sheets after each test keeps their rules from reaching later tests.
    void TearDown() override { KyUtilities::appStyleSheetSet({}, {}); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(StylesTest, AStyleLookupSelectsASheetRuleUntilItChanges) {
    // The platform file and the app file make one sheet, the app's rules last.
    KyUtilities::appStyleSheetSet(
        fileWrite(dir, "platform.style", "[styleLookup=\"moduleView\"] { background: red }"),
        fileWrite(dir, "app.style", "[styleName=\"header_txt\"] { background: #0000ff }"));
    QWidget window;
    window.resize(300, 200);
    // The tile covers the window's top-left 200 by 100 pixels, and the header covers its top 20
    // rows.
    TFrame tile(nullptr, &window);
    tile.setGeometry(0, 0, 200, 100);
    TFrame header(nullptr, &tile);
    header.setGeometry(0, 0, 200, 20);
    KyControl::styleLookupSet(&tile, "moduleView");
    KyControl::styleNameSet(&header, "header_txt");

    const QImage shot = testutil::screenshotSave(&window, "kycore_gui", "style_lookup");
    // (100, 60) is in the tile below the header, so red from the lookup; (100, 10) is in the
    // header, where the app's rule, read last, paints blue; (250, 150) is outside the tile.
    EXPECT_EQ(shot.pixelColor(100, 60), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(100, 10), QColor(Qt::blue));
    EXPECT_NE(shot.pixelColor(250, 150), QColor(Qt::red)) << "outside the tile";

    KyControl::styleLookupSet(&tile, "moduleViewSelected");
    // The tile is grabbed again after each change, so the colour follows the lookup as it stands
    // at that moment.
    EXPECT_NE(centreOf(tile.grab().toImage()), QColor(Qt::red));
    KyControl::styleLookupSet(&tile, "moduleView");
    EXPECT_EQ(centreOf(tile.grab().toImage()), QColor(Qt::red));
}

TEST_F(StylesTest, PaintedColoursComeFromTheSheetAsProperties) {
    KyUtilities::appStyleSheetSet(
        fileWrite(dir, "app.style",
                  "KyRectangle[styleLookup=\"selection\"] { qproperty-strokeColor: #4169e1; "
                  "qproperty-strokeThickness: 2; qproperty-fillColor: #00ff00; }"),
        {});
    QWidget window;
    window.resize(120, 80);
    auto* r = new KyRectangle(&window);
    r->setGeometry(10, 10, 100, 60);
    KyControl::styleLookupSet(r, "selection");
    window.show();
    testutil::guiDrain();
    EXPECT_EQ(r->strokeColorGet(), QColor(0x41, 0x69, 0xe1));
    EXPECT_EQ(r->strokeThicknessGet(), 2);
    const QImage img = r->grab().toImage();
    EXPECT_EQ(centreOf(img), QColor(Qt::green));
    // The pixel at the left edge, halfway down, lies on the 2 px stroke, so it has the stroke
    // colour.
    EXPECT_EQ(img.pixelColor(0, img.height() / 2), QColor(0x41, 0x69, 0xe1));
}

TEST_F(StylesTest, AMissingStyleFileAddsNothing) {
    // The platform file does not exist, so the sheet holds only the app file's rule.
    KyUtilities::appStyleSheetSet(dir.filePath("none.style"),
                                  fileWrite(dir, "app.style", "QWidget { color: red }"));
    EXPECT_EQ(qApp->styleSheet().trimmed(), "QWidget { color: red }");
    KyUtilities::appStyleSheetSet({}, {});
    EXPECT_TRUE(qApp->styleSheet().trimmed().isEmpty());
}

TEST(ImageLists, NamesGiveStableIndicesAndAMissingNameShowsNothing) {
    KyImageList images;
    // Indices follow the order of adding; adding a name already there replaces its image at the
    // same index, so the count stays 2.
    EXPECT_EQ(images.add("config", guitest::iconMake(Qt::gray)), 0);
    EXPECT_EQ(images.add("delete", guitest::iconMake(Qt::red)), 1);
    // iconMake gives pixmaps of 16, 24, 32 and 48 px, so the base size is 16 by 16.
    EXPECT_EQ(images.sizeGet(0), QSize(16, 16)) << "the smallest pixmap is the base size";
    EXPECT_EQ(images.add("config", guitest::iconMake(Qt::blue)), 0) << "replaced in place";
    EXPECT_EQ(images.countGet(), 2);
    EXPECT_EQ(KyUtilities::imageIndexFindByName(&images, "delete"), 1);
    EXPECT_EQ(KyUtilities::imageIndexFindByName(&images, "missing"), -1);
    EXPECT_EQ(KyUtilities::imageIndexFindByName(nullptr, "delete"), -1);
    // An index outside the list gives a null icon or an empty name rather than failing.
    EXPECT_TRUE(images.iconGet(-1).isNull());
    EXPECT_TRUE(images.nameGet(7).isEmpty());

    KyGlyph glyph;
    glyph.resize(48, 48);
    glyph.imagesSet(&images);
    // The missing name gives -1, which the glyph is given as its index.
    glyph.imageIndexSet(KyUtilities::imageIndexFindByName(&images, "missing"));
    const QImage none = glyph.grab().toImage();
    EXPECT_EQ(testutil::pixelsUnlikeCorner(none), 0) << "a missing image shows nothing";
    glyph.imageIndexSet(1);
    EXPECT_EQ(centreOf(glyph.grab().toImage()), QColor(Qt::red));
}

TEST(ImageLists, ACopiedImageRendersTheSamePixelsAndAGlyphTakesItsSize) {
    KyImageList big;
    // The image is added with an explicit 48 by 48 size, which the copy has to keep.
    big.add("hintTileReorder", guitest::iconMake(Qt::darkCyan), QSize(48, 48));
    KyImageList own;
    own.add("menu", guitest::iconMake(Qt::black));
    const int index = KyUtilities::imageListItemCopyByName(&big, &own, "hintTileReorder");
    // The copy is appended after "menu", which is at index 0, so it gets index 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(KyUtilities::imageListItemCopyByName(&big, &own, "missing"), -1);
    EXPECT_EQ(own.sizeGet(index), QSize(48, 48));
    EXPECT_EQ(own.pixmapGet(index).toImage(), big.pixmapGet(0).toImage());

    KyGlyph glyph;
    glyph.imagesSet(&own);
    int changes = 0;
    QObject::connect(&glyph, &KyGlyph::changed, [&](KyGlyph* g) {
        // On each change the handler sizes the glyph to its image: 48 by 48 for the copy, 16 by 16
        // for "menu".
        ++changes;
        KyUtilities::glyphSizeUpdateFromImage(g);
    });
    glyph.imageIndexSet(index);
    // Setting the index once raises changed once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(glyph.size(), QSize(48, 48));
    glyph.imageIndexSet(0);
    EXPECT_EQ(glyph.size(), QSize(16, 16));
}

TEST(ImageLists, ImageButtonsTakeAFixedOrAFittedImageSize) {
    QToolButton b;
    b.resize(40, 40);
    b.show();
    // Not fitted: the given 24 by 24 is used as it is.
    KyUtilities::buttonImgStyleTuneup(&b, false, 24, 24, Qt::AlignCenter);
    EXPECT_EQ(b.iconSize(), QSize(24, 24));
    // Fitted with a zero size: the picture takes room from the 40 px button, more than 24 and at
    // most 40.
    KyUtilities::buttonImgStyleTuneup(&b, true, 0, 0, Qt::AlignCenter);
    const QSize fitted = b.iconSize();
    EXPECT_GT(fitted.width(), 24);
    EXPECT_LE(fitted.width(), 40);
    b.resize(60, 60);
    EXPECT_GT(b.iconSize().width(), fitted.width()) << "follows the button's size";
    // Fitted with a size: that size, the button's own at the most.
    KyUtilities::buttonImgStyleTuneup(&b, true, 24, 24, Qt::AlignCenter);
    EXPECT_EQ(b.iconSize(), QSize(24, 24));
    b.resize(20, 20);
    EXPECT_EQ(b.iconSize(), QSize(20, 20));
    b.resize(26, 26);
    EXPECT_EQ(b.iconSize(), QSize(24, 24));
}

TEST(ImageLists, AFittedButtonsPictureTakesTheRoomAStyleSheetsPaddingWouldLeaveIt) {
    QToolButton b;
    // With this sheet, 26 px less 2 by 1 px border less 2 by 10 px padding leaves 4 px across for
    // the picture, hence the under-10 check once the button is no longer fitted.
    b.setStyleSheet("QToolButton { border: 1px solid gray; padding: 3px 10px; }");
    QPixmap red(24, 24);
    red.fill(Qt::red);
    b.setIcon(QIcon(red));
    b.setToolButtonStyle(Qt::ToolButtonIconOnly);
    b.setFixedSize(26, 26);
    // Counts the red pixels in each row of a fresh grab and returns the largest count, which
    // measures how wide the picture is drawn.
    const auto redWidth = [&b] {
        const QImage img = b.grab().toImage();
        int widest = 0;
        for (int y = 0; y < img.height(); ++y) {
            int n = 0;
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == QColor(Qt::red);
            widest = std::max(widest, n);
        }
        return widest;
    };
    KyUtilities::buttonImgStyleTuneup(&b, true, 24, 24, Qt::AlignCenter);
    // Fitted, the picture gets its full 24 px despite the padding.
    EXPECT_EQ(redWidth(), 24);
    // No longer fitted: the button's own sheet again.
    KyUtilities::buttonImgStyleTuneup(&b, false, 24, 24, Qt::AlignCenter);
    // The button's own style sheet comes back exactly as it was set.
    EXPECT_EQ(b.styleSheet(), "QToolButton { border: 1px solid gray; padding: 3px 10px; }");
    EXPECT_LT(redWidth(), 10);
}

TEST(ImageLists, AButtonWithChildrenIsFittedAndKeepsItsChildren) {
    QToolButton b;
    b.resize(40, 40);
    b.show();
    // The QPointer becomes null if the child is deleted, which the later check would show.
    QPointer<QWidget> frame = new QWidget(&b);  // e.g. a selection frame over the button
    KyUtilities::buttonImgStyleTuneup(&b, true, 0, 0, Qt::AlignCenter);
    const QSize fitted = b.iconSize();
    EXPECT_GT(fitted.width(), 24);
    b.resize(60, 60);
    EXPECT_GT(b.iconSize().width(), fitted.width());
    KyUtilities::buttonImgStyleTuneup(&b, false, 24, 24, Qt::AlignCenter);
    EXPECT_EQ(b.iconSize(), QSize(24, 24));
    EXPECT_FALSE(frame.isNull());
    b.resize(80, 80);
    // After fitting is turned off, resizing the button leaves the icon at the fixed 24 by 24.
    EXPECT_EQ(b.iconSize(), QSize(24, 24)) << "no longer fitted";
}
