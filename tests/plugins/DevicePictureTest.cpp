// Every device type's tile and micro view show, in their round icon, the
// picture its plug-in draws of the device, not the generic placeholder every
// module starts with.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <set>

#include "coregui/common/TDmCoreGuiImages.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "coregui/views/TFmeInteractiveMenu.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "kycore_gui/KyGlyph.h"
#include "tests/common/GuiUtil.h"
#include "tests/plugins/GuiCoreSimFixture.h"

namespace {

// A widget's pixels, in one format whatever its window paints.
QImage pixelsOf(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The view's round icon as it draws.
QImage iconShown(TFmeModuleViewBase* view) {
    return pixelsOf(view->imenu_->iconGet());
}

// The folder's "icon" at the side given, drawn by a glyph of that size as a view draws it.
QImage iconDrawn(const QString& folder, int px, QSize glyphSize) {
    KyImageList list;
    TDmCoreGuiImages::listFill(&list, {"icon"}, {px}, folder);
    KyGlyph glyph;
    glyph.resize(glyphSize);
    glyph.imagesSet(&list);
    glyph.imageIndexSet(0);
    return pixelsOf(&glyph);
}

}  // namespace

using DevicePictureTest = pluginstest::GuiCoreSimTest;

TEST_F(DevicePictureTest, EveryTypesViewsShowItsPluginsOwnPictureOfTheDevice) {
    struct Case {
        const char* family;
        unsigned long type;
        const char* folder;
        bool micro;  // the plug-in has a micro view
    };
    const std::vector<Case> cases = {
        {"rm5k", 10, ":/rm5k_plg", true},        {"gry01", 1, ":/gry01_plg", true},
        {"gry01", 40001, ":/gry01_plg", true},   {"mu01", 4, ":/mu01_plg", true},
        {"tq470f", 32001, ":/tq470f_plg", true}, {"tq472z", 32002, ":/tq472z_plg", true},
        {"tq472z", 32003, ":/tq472z_plg", true}, {"vun01", 0, ":/vun01_plg", false},
        {"vun01", 40002, ":/vun01_plg", false},
    };
    std::vector<std::pair<const char*, unsigned long>> familyTypes;
    for (const Case& c : cases) familyTypes.emplace_back(c.family, c.type);
    ASSERT_TRUE(instrumentsStart(familyTypes, 6000));

    // Each type's tile over its micro view, three types a row.
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    std::vector<std::unique_ptr<TFrame>> views;
    auto* factory = KyNodeDataViewFactory::instanceGet();
    std::map<std::string, QImage> familyPicture;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int row = int(i / 3) * 3, col = int(i % 3);
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(testutil::waitFor([&] { return moduleOfType(c.type) != nullptr; }, kFindMs));
        TDmNodeData* m = moduleOfType(c.type);
        auto* full = dynamic_cast<TFmeNodeDataView*>(
            factory->create(&owner, m->idGet(), KyNodeDataViewFlavour::flavourFull));
        ASSERT_NE(full, nullptr);
        views.emplace_back(full);
        full->setFixedSize(320, 240);
        grid->addWidget(new QLabel(KyString::format("%s %u", c.family, unsigned(c.type)).qt()), row,
                        col);
        grid->addWidget(full, row + 1, col);
        std::vector<TFmeModuleViewBase*> shown = {full};
        if (c.micro) {
            auto* micro = dynamic_cast<TFmeNodeDataViewMicro*>(
                factory->create(&owner, m->idGet(), KyNodeDataViewFlavour::flavourMicro));
            ASSERT_NE(micro, nullptr);
            views.emplace_back(micro);
            micro->setFixedWidth(320);
            grid->addWidget(micro, row + 2, col, Qt::AlignTop);
            shown.push_back(micro);
        }
        sheet.show();
        ASSERT_TRUE(testutil::pumpDrain(*core));
        testutil::guiDrain();
        for (TFmeModuleViewBase* view : shown) {
            SCOPED_TRACE(view->ClassName().toStdString());
            const QImage icon = iconShown(view);
            ASSERT_FALSE(icon.isNull());
            EXPECT_GT(testutil::pixelsUnlikeCorner(icon), icon.width() * icon.height() / 4);
            EXPECT_EQ(icon, iconDrawn(c.folder, TDmNodeDataGui::devicePicturePx, icon.size()));
            EXPECT_NE(icon, iconDrawn(":/images", 48, icon.size()));
        }
        familyPicture[c.family] = iconShown(full);
    }
    // Each family's picture is its own.
    std::set<QByteArray> distinct;
    for (const auto& [family, picture] : familyPicture)
        distinct.insert(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    EXPECT_EQ(distinct.size(), familyPicture.size());

    const QImage img = testutil::screenshotSave(&sheet, "devices", "device_pictures");
    EXPECT_GT(testutil::pixelsUnlikeCorner(img), 0);
}
