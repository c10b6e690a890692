// SPDX-License-Identifier: MIT
#include "app/select_dir_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/exceptions.h"

namespace quorvel {
namespace {

SelectDirHooks& ActiveHooks() {
    static SelectDirHooks hooks;
    return hooks;
}

bool AskWithBox(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowHelpBox(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Help"), text);
}

// Volumes that can be browsed, by their root folder. Where the system lists
// none (some containers), the file system's root stands in.
QStringList VolumeRoots() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath())) roots << volume.rootPath();
    if (!roots.contains(QDir::rootPath())) roots << QDir::rootPath();
    roots.sort();
    return roots;
}

}  // namespace

const QString TSelectDirDlg::CreateQuestion = QStringLiteral("The specified directory does not exist. Create it?");
const QString TSelectDirDlg::NoHelpText =
    QStringLiteral("No help is installed for this program (help topic %1).");

TSelectDirDlg::TSelectDirDlg(const QString& startFolder, int helpContext, QWidget* parent)
    : QDialog(parent), Ask(AskWithBox), ShowHelp(ShowHelpBox), helpContext_(helpContext) {
    setWindowTitle(QStringLiteral("Select Directory"));
    resize(440, 400);

    name_ = new QLineEdit(this);
    auto* nameLabel = new QLabel(QStringLiteral("Directory &Name:"), this);
    nameLabel->setBuddy(name_);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
    auto* treeLabel = new QLabel(QStringLiteral("&Directories:"), this);
    treeLabel->setBuddy(tree_);

    drives_ = new QComboBox(this);
    for (const QString& root : VolumeRoots()) drives_->addItem(QDir::toNativeSeparators(root), root);
    auto* drivesLabel = new QLabel(QStringLiteral("Dri&ves:"), this);
    drivesLabel->setBuddy(drives_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (helpContext_ != 0) buttons->addButton(QDialogButtonBox::Help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(name_);
    layout->addWidget(treeLabel);
    layout->addWidget(tree_, 1);
    layout->addWidget(drivesLabel);
    layout->addWidget(drives_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &TSelectDirDlg::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSelectDirDlg::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &TSelectDirDlg::HelpClick);
    // activated, not currentIndexChanged: only the user's choice moves the tree.
    connect(drives_, &QComboBox::activated, this, &TSelectDirDlg::DriveChosen);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { TreeMoved(current); });
    // The model reads folders in the background and sorts them afterwards, so
    // the shown folder's row settles only after a load or a sort has been handled.
    auto settle = [this] {
        if (!pending_.isEmpty()) SelectInTree(pending_);
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, settle, Qt::QueuedConnection);
    connect(model_, &QFileSystemModel::layoutChanged, this, settle, Qt::QueuedConnection);
    // Once the user opens or closes folders, the tree is theirs.
    auto userTookOver = [this](const QModelIndex&) {
        if (!moving_) pending_.clear();
    };
    connect(tree_, &QTreeView::expanded, this, userTookOver);
    connect(tree_, &QTreeView::collapsed, this, userTookOver);

    const QFileInfo start(startFolder);
    ShowFolder(!startFolder.isEmpty() && start.isDir() ? QDir::cleanPath(start.absoluteFilePath()) : QDir::currentPath());
}

QString TSelectDirDlg::FolderName() const { return name_->text(); }

void TSelectDirDlg::SetFolderName(const QString& text) { name_->setText(text); }

void TSelectDirDlg::ShowFolder(const QString& folder) {
    shownFolder_ = folder;
    const QString volume = QStorageInfo(folder).rootPath();
    const int drive = drives_->findData(volume.isEmpty() ? QDir::rootPath() : volume);
    if (drive >= 0) drives_->setCurrentIndex(drive);
    const QString root = drives_->currentData().toString();
    tree_->setRootIndex(model_->index(root.isEmpty() ? QDir::rootPath() : root));
    pending_ = folder;
    SelectInTree(folder);
    name_->setText(QDir::toNativeSeparators(folder));
}

void TSelectDirDlg::SelectInTree(const QString& folder) {
    const QModelIndex at = model_->index(folder);
    if (!at.isValid()) return;
    moving_ = true;
    for (QModelIndex parent = at.parent(); parent.isValid(); parent = parent.parent()) tree_->expand(parent);
    tree_->setCurrentIndex(at);
    // In the middle: scrolled just into view, the row sits at the bottom edge,
    // where a late change of the list's size cuts it in half.
    tree_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    moving_ = false;
}

void TSelectDirDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list has its final size only now that the dialog is laid out.
    QTimer::singleShot(0, this, [this] {
        if (!pending_.isEmpty()) SelectInTree(pending_);
    });
}

void TSelectDirDlg::DriveChosen(int index) { ShowFolder(drives_->itemData(index).toString()); }

void TSelectDirDlg::TreeMoved(const QModelIndex& current) {
    // Selecting the shown folder in code must not overwrite what the user typed.
    if (moving_ || !current.isValid()) return;
    pending_.clear();
    shownFolder_ = model_->filePath(current);
    name_->setText(QDir::toNativeSeparators(shownFolder_));
}

QString TSelectDirDlg::Resolve(const QString& name) const {
    if (name.isEmpty()) return {};
    QString path = QDir::fromNativeSeparators(name);
    if (QDir::isRelativePath(path)) path = shownFolder_ + QLatin1Char('/') + path;
    return QDir::cleanPath(path);
}

void TSelectDirDlg::OkClick() {
    chosen_ = Resolve(FolderName());
    if (!chosen_.isEmpty() && QFileInfo(chosen_).isDir()) {
        accept();
        return;
    }
    if (Ask(this, CreateQuestion)) accept();
}

void TSelectDirDlg::HelpClick() { ShowHelp(this, NoHelpText.arg(helpContext_)); }

ScopedSelectDirHooks::ScopedSelectDirHooks(SelectDirHooks hooks) : previous_(ActiveHooks()) {
    ActiveHooks() = std::move(hooks);
}

ScopedSelectDirHooks::~ScopedSelectDirHooks() { ActiveHooks() = previous_; }

bool SelectDirectory(std::string& folder, int helpContext, QWidget* parent) {
    const SelectDirHooks& hooks = ActiveHooks();
    TSelectDirDlg dialog(QFile::decodeName(QByteArray::fromStdString(folder)), helpContext, parent);
    if (hooks.Ask) dialog.Ask = hooks.Ask;
    if (hooks.ShowHelp) dialog.ShowHelp = hooks.ShowHelp;
    const int result = hooks.Run ? hooks.Run(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return false;
    const QString chosen = dialog.Chosen();
    if (chosen.isEmpty()) throw Exception("Unable to create directory");
    // Not checked on purpose: a folder that cannot be made shows up when a file is written there.
    QDir().mkpath(chosen);
    folder = QFile::encodeName(QDir::toNativeSeparators(chosen)).toStdString();
    return true;
}

}  // namespace quorvel
