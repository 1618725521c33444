#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QColor>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

#include <qcustomplot.h>

#include "Analysis.h"
#include "CQelBDataManager.h"
#include "CQelProtocol.h"
#include "CQelTest.h"
#include "GeneratedTest.h"
#include "NotificationRecorder.h"
#include "RecordingMainWindowHost.h"
#include "SqliteTestFile.h"
#include "TBoutAnalysisForm.h"

// A stored person (Jürgen Meyer of "Sprint Team", 75.5 kg in the test) and a
// test of theirs with a protocol, on a database file of its own, and the
// bout analysis windows opened on it.
class BoutWindowFixture : public ::testing::Test {
public:
    static constexpr double kCreated = 41459.586805555555; // 4.7.2013 14:05:00

    BoutWindowFixture();
    ~BoutWindowFixture() override;

    // Appends generated bouts with these brake weights and duration.
    std::vector<GeneratedBout> AddBouts(const std::vector<float>& brakeKgs, int duration = 30,
                                        int magnets = 1);
    // Appends a bout whose log cannot be analysed.
    void AddFailedBout(float brakeKg = 7.5f, int duration = 30);
    void StoreSettings(int seatHeight, int startFoot);

    // A new window on the test; shown when asked (the graphs are drawn then).
    TBoutAnalysisForm& Open(bool metric = true, bool show = true);

    template <class T>
    static T& Child(QWidget& window, const char* name)
    {
        T* child = window.findChild<T*>(name);
        if (child == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *child;
    }
    static QCPGraph& Series(QWidget& window, const char* name);
    static QAbstractItemModel& GridModel(QWidget& window, const char* name);
    static QString Text(const QAbstractItemModel& model, int row, int column);
    static QColor Background(const QAbstractItemModel& model, int row, int column);

    NotificationRecorder notes;
    SqliteTestFile file;
    std::unique_ptr<CQelBDataManager> manager;
    CQelPerson* person = nullptr;
    CQelProtocol protocol;
    CQelTest test;
    RecordingMainWindowHost host;
    std::vector<std::unique_ptr<TBoutAnalysisForm>> windows;
};
