#pragma once
// The save-file dialog: a title, a start folder, a file name, a default
// extension and a filter of "description|mask" pairs ("Excel files
// (*.xlsx)|*.xlsx"). It is a dialog of the framework's dialog base, so it
// opens window-modal with a close handler and a test responder answers it;
// the file chooser inside is Qt's own (not the desktop's), so that it looks
// and behaves alike everywhere. It opens in the user's documents folder until
// a folder is given or a file was chosen, then in that file's folder. GUI
// thread only.
#include "kycore_gui/TDlgBase.h"

class QFileDialog;

class TSaveDialog : public TDlgBase {
    Q_OBJECT
public:
    explicit TSaveDialog(TComponent* owner = nullptr);

    void titleSet(const KyString& title) { captionSet(title); }
    // Empty: the documents folder.
    void initialDirSet(const KyString& folder);
    KyString initialDirGet() const { return initialDir_; }
    // A name alone is taken in the start folder.
    void fileNameSet(const KyString& fileName);
    // The chosen file: absolute, with the default extension when it had none.
    KyString fileNameGet() const;
    // Without the dot ("xlsx").
    void defaultExtSet(const KyString& ext);
    void filterSet(const KyString& filter);
    // The chooser's name filters made from the filter ("Excel files (*.xlsx)").
    QStringList nameFiltersGet() const;
    void done(int result) override;

    QFileDialog* fileDlg_ = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Qt sizes the chooser's columns for its English titles: each column is
    // widened to show its title in the language shown.
    void columnsFitTitles();

    KyString initialDir_;
    KyString fileName_;
    KyString defaultExt_;
};
