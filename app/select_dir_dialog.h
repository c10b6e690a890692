// SPDX-License-Identifier: MIT
#pragma once
// The folder chooser of the two Browse buttons: a list of drives (mounted
// volumes where the system has no drives), a folder tree, a folder name box
// that also takes folders that do not exist yet, and OK, Cancel and Help.

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QModelIndex;
class QTreeView;

namespace quorvel {

class TSelectDirDlg : public QDialog {
    Q_OBJECT

public:
    // Shows startFolder, or the current folder when startFolder is empty or
    // not a folder that can be shown. A help context other than 0 adds Help.
    TSelectDirDlg(const QString& startFolder, int helpContext, QWidget* parent = nullptr);

    // Asks a Yes/No question; true for Yes. Replaceable for tests.
    std::function<bool(QWidget* parent, const QString& question)> Ask;
    // Shows what Help has to say. Replaceable for tests.
    std::function<void(QWidget* parent, const QString& text)> ShowHelp;

    // The folder the tree shows, as an absolute path.
    QString ShownFolder() const { return shownFolder_; }
    QString FolderName() const;
    void SetFolderName(const QString& text);
    // The folder confirmed by OK: absolute, or empty when the box was empty.
    QString Chosen() const { return chosen_; }

    // What the OK button does: accepts an existing folder at once; for any
    // other name asks whether to create it and stays open on No.
    void OkClick();
    void HelpClick();

    static const QString CreateQuestion;
    static const QString NoHelpText;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowFolder(const QString& folder);
    void SelectInTree(const QString& folder);
    void DriveChosen(int index);
    void TreeMoved(const QModelIndex& current);
    // The name box's text as an absolute path; relative names are taken inside the shown folder.
    QString Resolve(const QString& name) const;

    QComboBox* drives_ = nullptr;
    QTreeView* tree_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QLineEdit* name_ = nullptr;
    QString shownFolder_;
    QString chosen_;
    QString pending_;  // the folder to select once the model has read its way there
    bool moving_ = false;
    int helpContext_ = 0;
};

// How SelectDirectory shows its dialog and boxes. A test cannot drive a modal
// loop, so it replaces Run (which by default calls exec) with a script that
// types a name and presses OK or Cancel, and Ask and ShowHelp with answers.
// Empty members keep the real behaviour.
struct SelectDirHooks {
    std::function<int(TSelectDirDlg& dialog)> Run;
    std::function<bool(QWidget* parent, const QString& question)> Ask;
    std::function<void(QWidget* parent, const QString& text)> ShowHelp;
};

// Puts hooks in force for SelectDirectory until the object goes.
class ScopedSelectDirHooks {
public:
    explicit ScopedSelectDirHooks(SelectDirHooks hooks);
    ~ScopedSelectDirHooks();
    ScopedSelectDirHooks(const ScopedSelectDirHooks&) = delete;
    ScopedSelectDirHooks& operator=(const ScopedSelectDirHooks&) = delete;

private:
    SelectDirHooks previous_;
};

// Shows the chooser starting at folder; on OK stores the chosen folder in
// folder and returns true, after creating it with its missing parents (a
// folder that cannot be created is not reported). Returns false on Cancel,
// with folder unchanged. Throws Exception("Unable to create directory"), with
// folder unchanged, when an empty name was confirmed for creation.
bool SelectDirectory(std::string& folder, int helpContext, QWidget* parent);

}  // namespace quorvel
