/*
 * Copies tests field by field, sharing the person and protocol pointers and copying the bout
 * vector. It then re-points the bouts that belonged to the source. Bout walks use an index cursor,
 * which resets whenever the vector is replaced.
 */
#include "CQelTest.h"

#include "EMissingReference.h"

// person_ has no default initializer, so it gets a value here before operator= overwrites every
// field.
CQelTest::CQelTest(const CQelTest& other) : person_(nullptr)
{
    *this = other;
}

CQelTest& CQelTest::operator=(const CQelTest& other)
{
    if (this == &other)
        return *this;
    id_ = other.id_;
    oldID_ = other.oldID_;
    created_ = other.created_;
    person_ = other.person_;
    name_ = other.name_;
    supervisor_ = other.supervisor_;
    additionalInfo_ = other.additionalInfo_;
    personWeight_ = other.personWeight_;
    brakeWeight_ = other.brakeWeight_;
    testDuration_ = other.testDuration_;
    flyWheelLog_ = other.flyWheelLog_;
    heartRateLog_ = other.heartRateLog_;
    inertia_ = other.inertia_;
    protocol_ = other.protocol_;
    samplingMagnets_ = other.samplingMagnets_;
    bouts_ = other.bouts_;
    cursor_ = 0;
    // Without this a copy that outlives its source would hand out bouts
    // whose test pointer dangles.
    for (CQelBout& bout : bouts_) {
        if (bout.GetTest() == &other)
            bout.SetTest(this);
    }
    return *this;
}

CQelPerson& CQelTest::RequirePerson() const
{
    if (person_ == nullptr)
        throw EMissingReference("The test belongs to no person.");
    return *person_;
}

const CQelProtocol& CQelTest::RequireProtocol() const
{
    if (protocol_ == nullptr)
        throw EMissingReference("The test has no protocol.");
    return *protocol_;
}

std::int32_t CQelTest::GetNormalisedSamplingMagnets() const
{
    // Files of an older format stored the number of magnets instead.
    if (samplingMagnets_ == 1)
        return 2692;
    if (samplingMagnets_ == 6)
        return 449;
    return samplingMagnets_;
}

double CQelTest::GetSamplingVariable() const
{
    // The default 2692 gives 0.2692 pedal revolutions per pulse, and an older file's 6 becomes
    // 449, giving 0.0449.
    return GetNormalisedSamplingMagnets() * 0.0001;
}

CQelBout* CQelTest::AddBout(CQelBout& bout)
{
    // The pointer is set before the copy, so the stored bout points here; the caller's bout is
    // changed as well.
    bout.SetTest(this);
    bouts_.push_back(bout);
    return &bouts_.back();
}

CQelBout* CQelTest::AddBout(CQelBout&& bout)
{
    bout.SetTest(this);
    bouts_.push_back(std::move(bout));
    return &bouts_.back();
}

void CQelTest::SetBouts(const BoutList& bouts)
{
    // Unlike AddBout, this leaves each bout's test pointer as it came.
    bouts_ = bouts;
    cursor_ = 0;
}

CQelBout* CQelTest::GetFirstBout()
{
    cursor_ = 0;
    return GetNextBout();
}

CQelBout* CQelTest::GetNextBout()
{
    if (cursor_ >= bouts_.size())
        return nullptr;
    // The pointer lasts only until the vector grows or is replaced.
    return &bouts_[cursor_++];
}
