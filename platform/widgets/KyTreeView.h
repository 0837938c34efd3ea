#pragma once
// A tree view whose cells edit in place through editors its user makes: for each
// cell the user gives the editor (null: the cell is not edited), fills it when it
// opens and takes its value when it closes. Rows whose ExtendedRole is true show
// one cell over the whole row; rows are as high as their wrapped text, at least
// rowHeightMin. GUI thread only.
#include <QTreeView>
#include <functional>

class KyTreeView : public QTreeView {
    Q_OBJECT
public:
    // A row whose first cell has this role true spans all columns.
    static constexpr int ExtendedRole = Qt::UserRole + 1000;

    using EditorGet = std::function<QWidget*(QWidget* parent, const QModelIndex& index)>;
    using EditorHandler = std::function<void(QWidget* editor, const QModelIndex& index)>;

    explicit KyTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // Makes the cell's editor; the editor belongs to the view.
    void onGetInplaceEditorSet(EditorGet h) { editorGet_ = std::move(h); }
    // Fills the editor just made.
    void onCustomizeInplaceEditorSet(EditorHandler h) { editorCustomize_ = std::move(h); }
    // Takes the edit when the editor closes with a commit. Must not throw.
    void onBeforeUpdateNodeSet(EditorHandler h) { editorTake_ = std::move(h); }

    // Whether an in-place editor is open, and the open one (null when none).
    bool isEditing() const { return editor_ != nullptr; }
    QWidget* inplaceEditorGet() const { return editor_; }
    // Commits and closes the open editor, as Enter would (for editors that are done
    // at once, such as a choice from a list).
    void inplaceEditorPost();

    void rowHeightMinSet(int px) { rowHeightMin_ = px; }
    int rowHeightMinGet() const { return rowHeightMin_; }

    // The cell's option with the room the tree gives its text, so that a
    // delegate sizes a wrapping text to its lines (a tree asks for a row's
    // size without a width): the column's width (the view's for a row whose
    // first cell spans it), less the indentation in the tree's column and a
    // check box's indicator.
    static QStyleOptionViewItem wrapOptionGet(const QTreeView* tree,
                                              const QStyleOptionViewItem& option,
                                              const QModelIndex& index);

signals:
    // An in-place editor opened (true) or closed (false).
    void editingChanged(bool editing);

protected:
    // Rows that wrap their texts across the view's width wrap anew.
    void resizeEvent(QResizeEvent* event) override;

private:
    class Delegate;
    friend class Delegate;
    void spansUpdate(const QModelIndex& parent, int first, int last);
    void editorOpened(QWidget* editor);
    void editorClosed(QWidget* editor);

    EditorGet editorGet_;
    EditorHandler editorCustomize_;
    EditorHandler editorTake_;
    QWidget* editor_ = nullptr;
    int rowHeightMin_ = 25;
};
