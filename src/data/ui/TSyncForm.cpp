/*
 * Lets the user pick a target database file, from up to five recent paths kept in the settings or
 * by browsing. The file is opened in a manager of its own, and its groups, persons and tests are
 * shown as a sorted tree. A run copies between the target and the current manager through
 * DatabaseSync, in one or both directions, with progress in the info label. Afterwards the target
 * is read again from its file and the tree is rebuilt. While a run works, running_ blocks a second
 * run, closing and rejecting.
 */
#include "TSyncForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>

#include <sqlite3.h>

#include "CQelBDataManager.h"
#include "CQelDatabase_SQLite.h"
#include "DatabaseSync.h"
#include "DatabaseFileDialog.h"
#include "DateTime.h"
#include "Settings.h"
#include "StringTable.h"
#include "UserNotification.h"
#include "ui_TSyncForm.h"
#include "WaitCursor.h"

namespace {

// Numbers of texts in the string table.
constexpr int kCannotLoadText = 7037;
constexpr int kNoFolderText = 7038;
constexpr int kGroupsText = 7040;
constexpr int kPersonsText = 7041;
// The combo box holds at most this many targets, and the settings store this many entries.
constexpr int kRecentTargets = 5;

// Sorts by text, letters A to Z in either case, as the browser does.
class TreeItem : public QStandardItem {
public:
    using QStandardItem::QStandardItem;
    bool operator<(const QStandardItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

QStandardItem* Item(const std::string& text)
{
    // Returned bare: the caller owns it until a parent item or the model takes it.
    auto* item = new TreeItem(QString::fromStdString(text));
    item->setEditable(false);
    return item;
}

// The engine's own words for a file that does not open as a database.
std::string OpenFailure(const std::string& path)
{
    std::string reason = "unable to open database file";
    sqlite3* db = nullptr;
    // SQLite opens a file lazily, so a file that is not a database may still open. The read of
    // sqlite_master makes the engine read the file and report why it fails.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        if (sqlite3_exec(db, "select * from sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
            reason = sqlite3_errmsg(db);
    } else if (db != nullptr) {
        reason = sqlite3_errmsg(db);
    }
    // Also reached when the open failed, since SQLite may hand back a handle even then; closing a
    // null handle does nothing.
    sqlite3_close_v2(db);
    return reason;
}

} // namespace

TSyncForm::TSyncForm(QWidget* owner, CQelBDataManager& current)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TSyncForm>()),
      tree_(new QStandardItemModel(this)),
      current_(current)
{
    ui_->setupUi(this);
    ui_->DBTreeView->setModel(tree_);
    connect(ui_->SyncSpeedButton, &QPushButton::clicked, this, &TSyncForm::SyncSpeedButtonClick);
    connect(ui_->ExportSpeedButton, &QPushButton::clicked, this, &TSyncForm::ExportSpeedButtonClick);
    connect(ui_->ImportSpeedButton, &QPushButton::clicked, this, &TSyncForm::ImportSpeedButtonClick);
    connect(ui_->CloseSpeedButton, &QPushButton::clicked, this, &TSyncForm::reject);
    connect(ui_->BrowseButton, &QToolButton::clicked, this, &TSyncForm::BrowseButtonClick);
    // activated fires only on the user's choice, so setCurrentIndex below opens nothing by itself;
    // the restored selection is opened explicitly.
    connect(ui_->DBComboBox, &QComboBox::activated, this, &TSyncForm::DBComboBoxChange);

    const Settings& settings = Settings::Instance();
    for (const std::string& path : settings.GetRecentDatabases()) {
        // Empty entries are the padding the destructor writes when fewer than five targets were
        // known.
        if (!path.empty())
            ui_->DBComboBox->addItem(QString::fromStdString(path));
    }
    const int selection = settings.SyncSelection;
    // A stored index out of range, as after the list got shorter, selects nothing.
    ui_->DBComboBox->setCurrentIndex(selection >= 0 && selection < ui_->DBComboBox->count() ? selection : -1);
    if (ui_->DBComboBox->currentIndex() >= 0)
        OpenTarget(ui_->DBComboBox->currentText());
}

TSyncForm::~TSyncForm()
{
    Settings& settings = Settings::Instance();
    RecentDatabaseList recent;
    for (int i = 0; i < kRecentTargets; ++i)
        recent[static_cast<std::size_t>(i)] =
            i < ui_->DBComboBox->count() ? ui_->DBComboBox->itemText(i).toStdString() : std::string();
    settings.SetRecentDatabases(recent);
    settings.SyncSelection = ui_->DBComboBox->currentIndex();
    settings.Save();
}

void TSyncForm::OpenTarget(const QString& path)
{
    // Checked first, so that a path in a vanished folder keeps the current target and its tree.
    if (!QFileInfo(path).absoluteDir().exists()) {
        ShowMessage(StringTable::Text(kCannotLoadText) + " '" + path.toStdString() + "'. " +
                    StringTable::Text(kNoFolderText));
        return;
    }
    {
        const WaitCursor wait;
        auto database = std::make_unique<CQelDatabase_SQLite>("Temp Qel Database");
        if (database->Open(path.toStdString())) {
            // The old target's manager and connection are destroyed before the new manager is
            // built.
            target_.reset();
            target_ = std::make_unique<CQelBDataManager>(std::move(database));
            targetPath_ = path;
            FillTree();
            return;
        }
    }
    // A file that cannot be opened or read as a database leaves no target:
    // every later step would work on a connection that is not there.
    ShowMessage(OpenFailure(path.toStdString()));
    target_.reset();
    targetPath_.clear();
    FillTree();
}

void TSyncForm::FillTree()
{
    tree_->clear();
    if (!target_)
        return;
    // Owned here until the model takes them, so that a fill that fails half
    // way leaves nothing behind.
    std::unique_ptr<QStandardItem> root(Item(targetPath_.toStdString()));
    for (CQelGroup& group : target_->GetGroups()) {
        std::unique_ptr<QStandardItem> groupItem(Item(group.GetName()));
        for (const CQelPerson& person : group.GetPersons()) {
            std::unique_ptr<QStandardItem> personItem(Item(person.GetLastName() + " " + person.GetFirstName()));
            for (const CQelTest& test : target_->GetTests(const_cast<CQelPerson&>(person)))
                personItem->appendRow(Item(ShownDateTime("dd.mm.yyyy  hh:nn:ss", test.GetCreated())));
            groupItem->appendRow(personItem.release());
        }
        root->appendRow(groupItem.release());
    }
    QStandardItem* shown = root.release();
    tree_->appendRow(shown);
    // Sorts every level with TreeItem's case-insensitive order: groups, the persons in each group
    // and the tests of each person.
    tree_->sort(0);
    // Only the root is expanded, showing the groups, and it is selected so that the view starts at
    // the top.
    ui_->DBTreeView->expand(shown->index());
    ui_->DBTreeView->setCurrentIndex(shown->index());
}

void TSyncForm::BrowseButtonClick()
{
    const QString folder = QFileInfo(QString::fromStdString(Settings::Instance().GetDatabasePath())).absolutePath();
    const QString chosen = ChooseDatabaseFile(this, folder);
    if (!chosen.isEmpty())
        AddTarget(chosen);
}

void TSyncForm::AddTarget(const QString& path)
{
    // The oldest entry, at index 0, makes room. With five entries, the new path ends at index 4
    // and the count stays five.
    if (ui_->DBComboBox->count() >= kRecentTargets)
        ui_->DBComboBox->removeItem(0);
    ui_->DBComboBox->addItem(path);
    ui_->DBComboBox->setCurrentIndex(ui_->DBComboBox->count() - 1);
    // Opened explicitly, since setCurrentIndex does not emit activated.
    OpenTarget(path);
}

void TSyncForm::DBComboBoxChange(int index)
{
    if (index >= 0)
        OpenTarget(ui_->DBComboBox->itemText(index));
}

void TSyncForm::SyncSpeedButtonClick()
{
    RunDirections(Run::Synchronize);
}

void TSyncForm::ExportSpeedButtonClick()
{
    RunDirections(Run::Export);
}

void TSyncForm::ImportSpeedButtonClick()
{
    RunDirections(Run::Import);
}

void TSyncForm::SetControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->SyncSpeedButton, ui_->ExportSpeedButton, ui_->ImportSpeedButton, ui_->CloseSpeedButton,
             ui_->DBComboBox, ui_->BrowseButton, ui_->DBTreeView})
        control->setEnabled(enabled);
}

void TSyncForm::Copy(CQelBDataManager& sender, CQelBDataManager& receiver)
{
    ui_->AnimationPanel->show();
    ui_->InfoLabel->setText("Starting");
    ui_->AnimationPanel->repaint();
    // DatabaseSync calls this with the counts of groups and persons done so far. User input stays
    // queued, so nothing else starts while the copy writes.
    DatabaseSync::Copy(sender, receiver, [this](int group, int groups, int person, int persons) {
        ui_->InfoLabel->setText(QString::fromStdString(
            StringTable::Text(kGroupsText) + " " + std::to_string(group) + "/" + std::to_string(groups) + ", " +
            StringTable::Text(kPersonsText) + " " + std::to_string(person) + "/" + std::to_string(persons)));
        ui_->AnimationPanel->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

bool TSyncForm::CopyDirections(Run run) noexcept
{
    try {
        if (!target_)
            return false;
        // Import and Synchronize first copy the target into the current database. Export and
        // Synchronize then copy the current one into the target, so a synchronization also sends
        // back what it has just taken in.
        if (run != Run::Export)
            Copy(*target_, current_);
        if (run != Run::Import)
            Copy(current_, *target_);
        // Reloads the target's manager from its own connection, so that its cache matches what the
        // copy wrote to the file.
        target_->SetDatabase(*target_->GetDatabase());
        FillTree();
        return true;
    } catch (...) {
        // Whatever broke the run or the tree of its outcome (a refused write,
        // memory, the library), the transaction is closed by now; the
        // target's cache may hold IDs taken over from the other side and is
        // read again from its file.
    }
    // Reached only after a failure. Each step has its own catch, so that noexcept holds whatever
    // throws.
    try {
        if (target_)
            target_->SetDatabase(*target_->GetDatabase());
    } catch (...) {
        // Half read: no run may work on it.
        target_.reset();
        targetPath_.clear();
    }
    try {
        FillTree();
    } catch (...) {
        tree_->clear();
    }
    return false;
}

void TSyncForm::RunDirections(Run run)
{
    if (running_)
        return;
    // Set before any work, since the copy lets events run and reject and closeEvent check this
    // flag.
    running_ = true;
    SetControlsEnabled(false);
    bool copied = false;
    {
        const WaitCursor wait;
        copied = CopyDirections(run);
        ui_->AnimationPanel->hide();
    }
    running_ = false;
    SetControlsEnabled(true);
    // The message comes after the controls are enabled again and the wait cursor is gone.
    if (!copied)
        ShowMessage(run == Run::Import   ? "Error while importing!"
                    : run == Run::Export ? "Error while exporting!"
                                         : "Error while synchronizing!");
    accept();
}

void TSyncForm::reject()
{
    // The run uses the target; it cannot be closed under it.
    if (!running_)
        QDialog::reject();
}

void TSyncForm::closeEvent(QCloseEvent* event)
{
    if (running_) {
        event->ignore();
        // The window stays open; the close request is dropped, not postponed.
        return;
    }
    QDialog::closeEvent(event);
}
