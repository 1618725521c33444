/*
 * Builds the shared record for the exporter tests: a group with one stored person, a protocol, and
 * a test linked to both. The test has a fixed creation time, weight, sampling magnets and
 * duration. Bouts are appended either from logs the sprint model generates or from given logs. The
 * older one-bout form keeps a model log on the test itself.
 */
#include "ExporterFixture.h"


#include "PulseLogGenerator.h"
#include "TabCells.h"

namespace {

constexpr double kTestCreated = 41459.586805555555; // 4.7.2013 14:05:00

constexpr std::uint64_t kSubject = 5;

std::vector<GeneratedBout> ModelBouts(const std::vector<float>& brakeKgs)
{
    // One plan per brake weight, all for the same subject. Only the first plan has no rest before
    // it; every later one follows 150 s of rest.
    std::vector<BoutPlan> plans;
    for (float kg : brakeKgs) {
        BoutPlan plan;
        plan.BrakeKg = kg;
        plan.RestBefore = plans.empty() ? 0.0 : 150.0;
        plans.push_back(plan);
    }
    return PulseLogGenerator::Test(SprintSetup{kSubject}, plans);
}

} // namespace

ExporterFixture::ExporterFixture()
{
    group.SetName("Sprint Team");
    CQelPerson stored(&group);
    stored.SetID(1);
    stored.SetFirstName("J\u00fcrgen");
    stored.SetLastName("Meyer");
    stored.SetHeight(180);
    // person takes the pointer that AddPerson returns, not the address of the local stored, which
    // goes out of scope when the constructor ends.
    person = group.AddPerson(stored);

    protocol.SetName("RSA 2x30");
    test.SetPerson(person);
    test.SetProtocol(&protocol);
    test.SetCreated(kTestCreated);
    test.SetSupervisor("Dr. Smith");
    test.SetPersonWeight(75500);
    test.SetSamplingMagnets(2692);
    test.SetTestDuration(30);
}

void ExporterFixture::AddModelBouts(const std::vector<float>& brakeKgs)
{
    const std::vector<GeneratedBout> generated = ModelBouts(brakeKgs);
    for (std::size_t i = 0; i < generated.size(); ++i) {
        CQelBout bout;
        // Bouts are numbered from 0 in plan order.
        bout.SetExecuteNumber(static_cast<std::int32_t>(i));
        bout.SetBrakeWeight(generated[i].Plan.BrakeKg);
        bout.SetDuration(generated[i].Plan.Duration);
        bout.SetFlyWheelLog(generated[i].StoredLog);
        // Creation times are in days, so 3/(24*60) is three minutes. The bout at i = 2 is created
        // 6/1440 of a day after the test.
        bout.SetCreated(kTestCreated + 3.0 * static_cast<double>(i) / (24 * 60));
        test.AddBout(bout);
    }
}

void ExporterFixture::AddBout(const FlyWheelLog& log, int seconds)
{
    CQelBout bout;
    bout.SetDuration(seconds);
    bout.SetFlyWheelLog(log);
    test.AddBout(bout);
}

void ExporterFixture::SetModelLogOnTest()
{
    // The test gets a brake weight of 7500 to match the 7.5 kg model bout, whose log is stored on
    // the test rather than in a bout.
    test.SetBrakeWeight(7500);
    test.SetFlyWheelLog(ModelBouts({7.5f}).front().StoredLog);
}

std::vector<std::string> ExporterFixture::Cells(const std::string& text, std::size_t line)
{
    return TabCells(text, line);
}
