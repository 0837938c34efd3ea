#pragma once
// Shows the tags of a data set read-only (columns "name", "full_name",
// "tag_value"): one KyTagViewElement per row, flowing left to right inside an
// expander. The boxes follow the data set (rebuilt on every state change and
// language switch);
// the frame is as high as the expander's header, plus the boxes while
// expanded. GUI thread only.
#include <vector>

#include "kycore_gui/TFrame.h"

class KyExpander;
class KyFlowLayout;
class KyTagViewElement;
class TDataSet;
class TDataSource;

class TFmeTagsView : public TFrame {
    Q_OBJECT
public:
    explicit TFmeTagsView(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmeTagsView() override;

    // The shown data set (not owned); null shows nothing.
    void dsTagsSet(TDataSet* ds);
    TDataSet* dsTagsGet() const { return tagsDataSet_; }
    void update();
    void cleanup();
    void build();
    void sizeRecalc();
    void sizeUpdate();
    void onDataStateChange();

    const std::vector<KyTagViewElement*>& elementsGet() const { return elements_; }
    // The header and, while expanded, the first line of boxes: the least height that shows
    // a whole line of them.
    int heightFirstLineGet() const;
    float contentHeightGet() const { return contentHeight_; }

    KyExpander* expander_ = nullptr;
    QWidget* layTags_ = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The tags' names in the new language.
    void changeEvent(QEvent* event) override;

private:
    KyFlowLayout* flow_ = nullptr;
    TDataSet* tagsDataSet_ = nullptr;
    TDataSource* tagsSource_ = nullptr;
    std::vector<KyTagViewElement*> elements_;
    float contentHeight_ = 0;
};
