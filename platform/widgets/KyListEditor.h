#pragma once
// Edits a list of texts: one line per item, each edited in place, with buttons
// that add an item after the current one and delete the current one. GUI thread only.
#include <QStringList>
#include <QWidget>

class QListWidget;
class QToolButton;

class KyListEditor : public QWidget {
    Q_OBJECT
public:
    explicit KyListEditor(QWidget* parent = nullptr);

    // The items' texts in item order; an item being edited counts with its new text.
    QStringList itemsGet() const;
    // Replaces all items at once (one change signal).
    void itemsSet(const QStringList& items);
    // Adds an empty item after the current one and opens it for editing.
    void itemAdd();
    // Deletes the current item.
    void itemDelete();

    QListWidget* listGet() const { return list_; }
    QSize minimumSizeHint() const override;

signals:
    void itemsChanged();

private:
    QListWidget* list_;
    QToolButton* btnAdd_;
    QToolButton* btnDelete_;
};
