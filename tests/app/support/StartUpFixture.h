#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CQelBDataManager.h"
#include "CQelGroup.h"
#include "CQelPerson.h"
#include "DefaultDatabase.h"
#include "NotificationRecorder.h"
#include "Settings.h"
#include "TMainForm.h"
#include "TProgramSettingsForm.h"
#include "TempDir.h"
#include "TempProgramFolder.h"

// A temporary program folder and a temporary user data folder (where a
// first start puts the working database); each Start is one start of the
// program on them, as a new process would make it.
class StartUpFixture : public ::testing::Test {
protected:
    StartUpFixture()
    {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data)
            savedDataHome_ = data;
        hadDataHome_ = data != nullptr;
        setenv("XDG_DATA_HOME", dataHome_.Path().c_str(), 1);
    }

    ~StartUpFixture() override
    {
        form_.reset();
        if (hadDataHome_)
            setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        // The program-wide settings go back to the defaults, unchanged, so
        // nothing is written at exit.
        Settings::Instance().Load();
    }

    // Starts the program: a fresh look at settings.ini, then the main
    // window's start-up.
    // The first start's Settings dialog is cancelled, as a user may.
    TMainForm& Start()
    {
        form_.reset();
        Settings::Instance().Load();
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<TProgramSettingsForm*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        closer.start(10);
        form_ = std::make_unique<TMainForm>();
        return *form_;
    }

    // Starts the program on a working file made from the default database:
    // one group with one person and one protocol.
    TMainForm& StartOnDefaultData()
    {
        std::filesystem::create_directories(WorkingPath().parent_path());
        EXPECT_TRUE(WriteDefaultDatabase(WorkingPath().string()));
        return Start();
    }

    // Stores a new group of the name and the person in it, through the
    // program-wide data manager; the person as the manager holds him, null
    // (and the test failed) when either could not be stored.
    static CQelPerson* StoreInNewGroup(const std::string& groupName, CQelPerson person)
    {
        CQelBDataManager& manager = CQelBDataManager::Instance();
        CQelGroup group;
        group.SetName(groupName);
        CQelGroup* stored = manager.AddGroup(group);
        EXPECT_NE(stored, nullptr) << groupName;
        if (stored == nullptr)
            return nullptr;
        person.SetGroup(stored);
        CQelPerson* held = manager.AddPerson(person);
        EXPECT_NE(held, nullptr) << person.GetLastName();
        return held;
    }

    std::filesystem::path WorkingPath() const { return dataHome_.Path() / "QelDB30" / "qel.s3db"; }
    std::filesystem::path DefaultPath() const { return program_.Path() / "tmp_db" / "default_qel2.s3db"; }
    std::filesystem::path SettingsPath() const { return program_.Path() / "settings.ini"; }

    NotificationRecorder notifications_;
    TempProgramFolder program_;
    TempDir dataHome_;
    std::unique_ptr<TMainForm> form_;

private:
    std::string savedDataHome_;
    bool hadDataHome_ = false;
};
