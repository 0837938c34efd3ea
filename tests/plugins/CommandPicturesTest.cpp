// The pictures of the commands, as the program's image lists hold them: the
// GUI core's lists and those of every device family's module and the
// logger's. Each name has a drawing of its own (no two names share one) that
// shows at every size its list renders.
#include <gtest/gtest.h>

#include <QIcon>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/views/TDmHyperModuleGui.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "kycore_gui/KyImageList.h"
#include "tests/plugins/GuiCoreSimFixture.h"

namespace {

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The drawing of a picture: the pixels nearer to white than to its ground
// (the pictures draw in white over a coloured tile or disc, whose colour
// alone tells no command apart). The ground is the commonest opaque colour
// that is not nearly white.
QByteArray drawingOf(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb white = qRgb(255, 255, 255);
    std::map<QRgb, int> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 255 && distance(p, white) > 90) ++colours[p];
        }
    QRgb ground = qRgb(0, 0, 0);
    int most = 0;
    for (const auto& [c, n] : colours)
        if (n > most) std::tie(ground, most) = std::pair(c, n);
    QByteArray bits(img.width() * img.height(), '\0');
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            bits[y * img.width() + x] = qAlpha(p) > 128 && distance(p, white) < distance(p, ground);
        }
    return bits;
}

}  // namespace

using CommandPicturesTest = pluginstest::GuiCoreSimTest;

TEST_F(CommandPicturesTest, EveryNameHasADrawingOfItsOwnAtEverySizeItsListRenders) {
    const std::vector<std::pair<const char*, unsigned long>> families = {
        {"rm5k", 10},      {"gry01", 1},      {"mu01", 4},
        {"tq470f", 32001}, {"tq472z", 32002}, {"vun01", 0}};
    ASSERT_TRUE(instrumentsStart(families, 8000));
    std::vector<KyImageList*> lists = {gui->imgsSmall_, gui->imgsMed_, gui->imgsBig_};
    for (const auto& [family, type] : families) {
        ASSERT_TRUE(testutil::waitFor([&] { return moduleOfType(type) != nullptr; }, kFindMs))
            << family;
        auto* m = dynamic_cast<TDmNodeDataGui*>(moduleOfType(type));
        ASSERT_NE(m, nullptr) << family;
        lists.insert(lists.end(), {m->imgsSmall_, m->imgsMed_});
    }
    std::unique_ptr<TDmHyperModule> logger(KyHyperModuleFactory::create("Logger", "L"));
    auto* hm = dynamic_cast<TDmHyperModuleGui*>(logger.get());
    ASSERT_NE(hm, nullptr);
    lists.insert(lists.end(), {hm->imgsSmall_, hm->imgsMed_});

    // By size, the names that draw each drawing.
    std::map<int, std::map<QByteArray, std::set<std::string>>> drawn;
    int pictures = 0;
    for (KyImageList* list : lists) {
        for (int i = 0; i < list->countGet(); ++i) {
            const std::string name = list->nameGet(i).toStdString();
            const QIcon icon = list->iconGet(i);
            ASSERT_FALSE(icon.availableSizes().isEmpty()) << name;
            for (QSize size : icon.availableSizes()) {
                SCOPED_TRACE(name + " at " + std::to_string(size.width()));
                const QByteArray drawing = drawingOf(icon.pixmap(size).toImage());
                // Enough of a drawing to be seen at this size.
                EXPECT_GE(drawing.count('\1'), drawing.size() / 50);
                drawn[size.width()][drawing].insert(name);
                ++pictures;
            }
        }
    }
    EXPECT_GT(pictures, 200);
    for (const auto& [px, drawings] : drawn)
        for (const auto& [drawing, names] : drawings) {
            std::string all;
            for (const std::string& n : names) all += n + " ";
            EXPECT_EQ(names.size(), 1u) << "one drawing at " << px << " px for: " << all;
        }
}
