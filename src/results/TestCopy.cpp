/*
 * Builds a result window's self-contained copy of a test. The person, a group that carries only
 * its fields, and the protocol are copied into the object's optionals, and the copied test and
 * person are then relinked to those copies in place of the originals. DropLogs may empty the logs
 * later.
 */
#include "TestCopy.h"

namespace {

// The group's own fields; its persons stay behind, the copy needs only the
// one it holds itself.
CQelGroup GroupFields(const CQelGroup& source)
{
    CQelGroup group;
    group.SetID(source.GetID());
    group.CopyFieldsFrom(source);
    return group;
}

} // namespace

TestCopy::TestCopy(const CQelTest& source) : test_(source)
{
    if (const CQelPerson* person = source.GetPerson()) {
        person_.emplace(*person);
        if (const CQelGroup* group = person->GetGroup()) {
            group_.emplace(GroupFields(*group));
            // Until this line the copied person still points at the source's group.
            person_->SetGroup(&*group_);
        }
        test_.SetPerson(&*person_);
    }
    if (const CQelProtocol* protocol = source.GetProtocol()) {
        protocol_.emplace(*protocol);
        test_.SetProtocol(&*protocol_);
    }
}

void TestCopy::DropLogs()
{
    CQelTest::BoutList bouts = test_.GetBouts();
    for (CQelBout& bout : bouts) {
        bout.SetFlyWheelLog({});
        bout.SetHeartRateLog({});
    }
    // The bouts were cleared in a local list, so they only reach the test once written back here.
    test_.SetBouts(bouts);
    test_.SetFlyWheelLog({});
    test_.SetHeartRateLog({});
}
