/*
 * Tests how the GUI core picks and applies style sheets and how it fills its small, medium and big
 * image lists. The style tests either point the styles folder at a temporary one or read the
 * shipped one. They load the platform style by name, then compare the chosen path, the base name,
 * the application sheet candidates and the application's resulting sheet. The image test checks
 * that every named picture exists at its listed sizes and that no two pictures of a list match at
 * 24 px. It also saves a grid of all of them for viewing. Each test clears the static overrides
 * and style state it set before returning.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "CoreGuiTestUtil.h"
#include "coregui/common/TDmCoreGuiImages.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "tests/common/GuiUtil.h"

namespace {
void fileWrite(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray fileRead(const QString& path) {
    QFile f(path);
    // An unreadable or missing file yields an empty array, which the shipped-style test rejects
    // through its emptiness asserts.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A GUI core without plug-ins.
std::unique_ptr<TDmCoreGui> guiMake(const QTemporaryDir& noModules) {
    // Set before construction so the new core loads modules from the empty folder; callers clear
    // it again after destroying the core.
    TDmCoreGui::modulesPathOverride(noModules.path());
    return std::make_unique<TDmCoreGui>();
}
}  // namespace

TEST(TDmCoreGuiStyles, PlatformStyleFileAndAppCandidatesFollowTheFilesPresent) {
    struct Case {
        std::vector<const char*> files;
        const char* path;  // expected, relative to the styles folder ("" none)
        const char* base;
        const char* firstApp;
    } cases[] = {
        {{"winTabletBlue.style"}, "winTabletBlue.style", "winTabletBlue", "winTabletBlueapp.fsf"},
        {{"winTabletBlue.fsf", "winTabletBlue.style"},
         "winTabletBlue.fsf",
         "winTabletBlue",
         "winTabletBlueapp.fsf"},
        {{}, "", "", "app.fsf"},
        {{"other.fsf"}, "", "", "app.fsf"},
    };
    for (const auto& c : cases) {
        QTemporaryDir styles;
        for (const char* f : c.files) fileWrite(styles.filePath(f), "QWidget { color: red; }");
        // A static override: each case points it at its own temporary folder, and it is cleared
        // after the loop.
        TDmCoreGui::stylesPathOverride(styles.path());
        TDmCoreGui::platformStyleLoad("winTabletBlue");
        const QString dir = styles.path() + "/";
        EXPECT_EQ(TDmCoreGui::platformStylePath().qt(), *c.path ? dir + c.path : QString())
            << c.path;
        EXPECT_EQ(TDmCoreGui::platformStyleBaseName().qt(), QString(c.base));
        const KyStringArray apps = TDmCoreGui::appStyleCandidatesGet();
        // There are three candidates in all. The first is the base name plus app.fsf, or app.fsf
        // alone, and the last is app.style; the middle one is not checked.
        ASSERT_EQ(apps.size(), 3u);
        EXPECT_EQ(apps[0].qt(), dir + c.firstApp);
        EXPECT_EQ(apps[2].qt(), dir + "app.style");
    }
    TDmCoreGui::stylesPathOverride({});
    TDmCoreGui::platformStyleReset();
}

TEST(TDmCoreGuiStyles, TheShippedStylesBecomeTheApplicationsSheetUntilReset) {
    QTemporaryDir noModules;
    const QString dir = TDmCoreGui::stylesPath().qt() + "/";
    const QByteArray platform = fileRead(dir + "winTabletBlue.fsf");
    const QByteArray app = fileRead(dir + "winTabletBlueapp.fsf");
    ASSERT_FALSE(platform.isEmpty());
    ASSERT_FALSE(app.isEmpty());

    TDmCoreGui::platformStyleLoad("winTabletBlue");
    // Only the platform sheet with a newline appended, before any GUI core exists.
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(platform) + "\n");
    auto gui = guiMake(noModules);
    // Creating the core picks the matching application sheet and appends it after the platform
    // sheet.
    EXPECT_EQ(gui->stylesCustom_.qt(), dir + "winTabletBlueapp.fsf");
    EXPECT_EQ(qApp->styleSheet(),
              QString::fromUtf8(platform) + "\n" + QString::fromUtf8(app) + "\n");

    // Reset empties the application's sheet along with the remembered path and base name.
    TDmCoreGui::platformStyleReset();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(TDmCoreGui::platformStylePath().isEmpty());
    EXPECT_TRUE(TDmCoreGui::platformStyleBaseName().isEmpty());
    gui.reset();
    TDmCoreGui::modulesPathOverride({});
}

TEST(TDmCoreGuiImages, EveryNameHasItsOwnPictureAtItsSizes) {
    QTemporaryDir noModules;
    auto gui = guiMake(noModules);
    // The big list doubles as the default image list.
    EXPECT_EQ(KyUtilities::defaultImagesGet(), gui->imgsBig_);
    struct List {
        KyImageList* images;
        std::vector<const char*> names;
        std::vector<int> sizes;
    };
    using namespace TDmCoreGuiImages;
    // Span names sit in the small list too but carry 24, 32 and 48 px pictures. The first size of
    // each entry is the size the list must report for its pictures.
    const List lists[] = {{gui->imgsSmall_, smallNames, {16, 24}},
                          {gui->imgsSmall_, spanNames, {24, 32, 48}},
                          {gui->imgsMed_, medNames, {24}},
                          {gui->imgsBig_, bigNames, {48}}};
    for (const auto& l : lists) {
        for (const char* name : l.names) {
            const int i = l.images->indexOf(name);
            ASSERT_GE(i, 0) << name;
            EXPECT_EQ(l.images->sizeGet(i), QSize(l.sizes[0], l.sizes[0])) << name;
            const QList<QSize> have = l.images->iconGet(i).availableSizes();
            for (int px : l.sizes) EXPECT_TRUE(have.contains(QSize(px, px))) << name << px;
        }
    }
    // The small list holds exactly the two name groups and no other entries.
    EXPECT_EQ(gui->imgsSmall_->countGet(), int(smallNames.size() + spanNames.size()));
    EXPECT_EQ(gui->imgsBig_->countGet(), 8);
    // The medium list's first four names must come in this fixed order.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gui->imgsMed_->nameGet(i).qt(),
                  QString(std::vector<const char*>{"moveAllToRightPane", "moveAllToLeftPane",
                                                   "moveToRightPane", "moveToLeftPane"}[i]));

    // No two names of a list look alike at 24 px.
    for (KyImageList* images : {gui->imgsSmall_, gui->imgsMed_, gui->imgsBig_}) {
        // Each picture is rendered at 24 px and compared with every later one, n·(n−1)/2
        // comparisons; a failure names both entries.
        std::vector<QImage> pics;
        for (int i = 0; i < images->countGet(); ++i)
            pics.push_back(images->iconGet(i).pixmap(24, 24).toImage());
        for (size_t a = 0; a < pics.size(); ++a)
            for (size_t b = a + 1; b < pics.size(); ++b)
                EXPECT_NE(pics[a], pics[b]) << images->nameGet(int(a)).qt().toStdString() << " "
                                            << images->nameGet(int(b)).qt().toStdString();
    }

    // A sheet of every picture, for a person to look at.
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    int n = 0;
    for (KyImageList* images : {gui->imgsSmall_, gui->imgsMed_, gui->imgsBig_}) {
        for (int i = 0; i < images->countGet(); ++i, ++n) {
            auto* label = new QLabel(&sheet);
            label->setPixmap(images->pixmapGet(i));
            label->setToolTip(images->nameGet(i).qt());
            // Sixteen columns: picture number 17 lands in row 1, column 1.
            grid->addWidget(label, n / 16, n % 16);
        }
    }
    const QImage shot = testutil::screenshotSave(&sheet, "coregui", "image_lists");
    // More than a quarter of the sheet must differ from its corner pixel, so a blank grid fails.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), shot.width() * shot.height() / 4);
    gui.reset();
    TDmCoreGui::modulesPathOverride({});
}
