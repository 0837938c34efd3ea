#pragma once
// A list box whose items move to and from one partner list by drag and drop:
// a drag carries the item itself (in-process, never serialised), and a drop
// is taken only when it comes from the partner and the item is still there;
// the item then moves to the end of this list. GUI thread only.
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <functional>

class KyMoveListBox : public QListWidget {
    Q_OBJECT
public:
    // What a drag of an item carries.
    class ItemMime : public QMimeData {
    public:
        static constexpr const char* mimeType = "application/x-trovik-list-item";
        ItemMime(QListWidget* list, QListWidgetItem* item);
        QPointer<QListWidget> list;
        QListWidgetItem* item;  // valid only while list holds it
    };

    explicit KyMoveListBox(QWidget* parent = nullptr);

    void partnerSet(KyMoveListBox* partner) { partner_ = partner; }
    // Moves the item from the partner to the end of this list.
    void itemTake(QListWidgetItem* item);
    // Whether a drag carrying that data may drop here; the drop itself: false
    // when it is refused.
    bool dragOver(const QMimeData* data) const { return partnerItemOf(data) != nullptr; }
    bool dragDrop(const QMimeData* data);
    // Runs after items moved in or out.
    void onItemsMovedSet(std::function<void()> handler) { onItemsMoved_ = std::move(handler); }

protected:
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The partner's item the drop carries, or null when it is not one to take.
    QListWidgetItem* partnerItemOf(const QMimeData* mime) const;

    QPointer<KyMoveListBox> partner_;
    std::function<void()> onItemsMoved_;
};
