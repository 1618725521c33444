/*
 * Checks how BikeDataReader decodes eight-byte messages from a scripted byte stream. Each message
 * is a code byte (0x80, 0xC0 or 0xE0) followed by seven four-bit digits, highest first, and the
 * test counts how many bytes each ProcessMessage call consumes. It also checks that observers are
 * called in the order added, once for each entry. Finally, a basket drop still owed to a start
 * command sent before DiscardInput must be echoed but handed to no observer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DataLogRecorder.h"
#include "ReaderFixture.h"
#include "ScriptedBikeInterface.h"

namespace {

// The script value that makes the scripted interface report a read time-out instead of a byte.
constexpr int T = ScriptedBikeInterface::kTimeOut;
using ScriptedReader = ReaderOver<ScriptedBikeInterface>;

} // namespace

TEST(BikeDataReaderTest, DecodesMessagesAndResynchronisesByteByByte)
{
    struct Call {
        bool handedOut;
        // Bytes read in total once this call returns. In the junk row that is 1 after the junk
        // byte and 9 once the message follows.
        std::size_t bytesReadSoFar;
    };
    struct Case {
        const char* what;
        std::vector<int> bytes;
        std::vector<Call> calls;
        std::vector<BikeEvent> events;
        std::vector<std::string> echoes;
    };
    // Digits combine highest first: 1 to 7 give 0x1234567 = 19088743, seven 15s give 268435455,
    // and 0x0D, 0x03 at the end give 0xD3 = 211. An echo line holds the decimal code, a tab and
    // the stamp, as in "224\t19088743".
    const Case cases[] = {
        {"flywheel pulse",
         {0x80, 0, 0, 0, 0, 0, 0, 1},
         {{true, 8}},
         {{"l", 'P', 1}},
         {"128\t1"}},
        {"start event with the largest stamp",
         {0xC0, 15, 15, 15, 15, 15, 15, 15},
         {{true, 8}},
         {{"l", 'S', 268435455}},
         {"192\t268435455"}},
        {"heart beat",
         {0xE0, 1, 2, 3, 4, 5, 6, 7},
         {{true, 8}},
         {{"l", 'H', 19088743}},
         {"224\t19088743"}},
        {"junk before a message is skipped one byte at a time",
         {0x55, 0x80, 0, 0, 0, 0, 0, 0, 2},
         {{false, 1}, {true, 9}},
         {{"l", 'P', 2}},
         {"128\t2"}},
        {"a digit above 15 drops the message and the next byte starts afresh",
         {0x80, 0, 0, 0, 0x10, 0xE0, 0, 0, 0, 0, 0, 0, 3},
         {{false, 5}, {true, 13}},
         {{"l", 'H', 3}},
         {"224\t3"}},
        {"a message cut off by silence is dropped, not completed with zeros",
         {0x80, 0, 0, T, 0xC0, 0, 0, 0, 0, 0, 1, 0},
         {{false, 4}, {true, 12}},
         {{"l", 'S', 16}},
         {"192\t16"}},
        {"silence in the code position is no message",
         {T, 0},
         {{false, 1}, {false, 2}},
         {},
         {}},
        {"digit bytes that look like codes are still digits only when 0 to 15",
         {0x80, 0, 0, 0, 0, 0, 0x0D, 0x03},
         {{true, 8}},
         {{"l", 'P', 0xD3}},
         {"128\t211"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each row, so its lines belong to this row alone.
        DataLogRecorder echo;
        ScriptedReader r;
        r.bike->Feed(c.bytes);
        for (const Call& call : c.calls) {
            // True only when a whole message reached the listeners. A dropped or absent message
            // returns false after consuming the bytes listed.
            EXPECT_EQ(r.reader->ProcessMessage(), call.handedOut);
            EXPECT_EQ(r.bike->Reads(), call.bytesReadSoFar);
        }
        EXPECT_EQ(r.log.Events(), c.events);
        EXPECT_EQ(echo.Lines(), c.echoes);
    }
}

TEST(BikeDataReaderTest, ListenersHearInTheOrderAddedAndAsOftenAsAdded)
{
    ScriptedReader r;
    BikeEventRecorder logger("logger", r.log);
    BikeEventRecorder interpreter("interpreter", r.log);
    // The fixture's own listener "l" is removed first, so only the recorders added here appear in
    // the log.
    r.reader->RemoveObserver(r.listener);
    BikeEventRecorder starter("starter", r.log);
    r.reader->AddObserver(starter);
    r.reader->AddObserver(logger);
    r.reader->AddObserver(interpreter);
    // Added a second time, logger is called twice for each message, the second time after
    // interpreter.
    r.reader->AddObserver(logger);

    r.bike->Feed({0x80, 0, 0, 0, 0, 0, 0, 5});
    ASSERT_TRUE(r.reader->ProcessMessage());
    EXPECT_EQ(r.log.Events(), (std::vector<BikeEvent>{{"starter", 'P', 5},
                                                      {"logger", 'P', 5},
                                                      {"interpreter", 'P', 5},
                                                      {"logger", 'P', 5}}));

    // Removing an observer that was added twice drops both entries, so the heart beat reaches only
    // starter and interpreter.
    r.reader->RemoveObserver(logger); // both entries
    r.bike->Feed({0xE0, 0, 0, 0, 0, 0, 0, 6});
    ASSERT_TRUE(r.reader->ProcessMessage());
    const std::vector<BikeEvent> events = r.log.Events();
    // The first four events belong to the flywheel pulse, so only the new ones are compared.
    EXPECT_EQ(std::vector<BikeEvent>(events.begin() + 4, events.end()),
              (std::vector<BikeEvent>{{"starter", 'H', 6}, {"interpreter", 'H', 6}}));
}

// The ergometer answers a start command with a basket drop, late at times.
// Once input is discarded (a bout armed anew), the drop still owed to a
// command sent before is echoed but heard by no listener; every other drop is
// heard.
TEST(BikeDataReaderTest, ADropOwedToACommandSentBeforeADiscardIsHeardByNobody)
{
    struct Case {
        const char* what;
        std::string steps; // C command sent, c command the port refused, D discard, S drop read
        std::vector<bool> heard; // for each drop
    };
    // In "CDSS" the first drop still answers the command sent before the discard, so no one hears
    // it, while the second is heard. In "CDCS" a command was sent after the discard, so its drop
    // is heard.
    const Case cases[] = {
        {"answered before the discard", "CSDS", {true, true}},
        {"answered after the discard, then a drop by hand", "CDSS", {false, true}},
        {"a drop by hand, no command owed", "DS", {true}},
        {"a command sent since the discard: the drop may answer it", "CDCS", {true}},
        {"a command the port refused is owed nothing", "cDS", {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataLogRecorder echo;
        ScriptedReader r;
        std::vector<bool> heard;
        std::uint32_t stamp = 0;
        for (const char step : c.steps) {
            if (step == 'C' || step == 'c') {
                // For 'c' the port is down only during the send, so the send fails and later drops
                // can still be read.
                r.bike->SetConnected(step == 'C');
                EXPECT_EQ(r.reader->SendStartCommand(), step == 'C');
                r.bike->SetConnected(true);
            } else if (step == 'D') {
                r.reader->DiscardInput();
            } else {
                // Each drop carries a new stamp: 1, 2 and so on.
                r.bike->FeedMessage(kStartEventCode, ++stamp);
                heard.push_back(r.reader->ProcessMessage());
            }
        }
        EXPECT_EQ(heard, c.heard);
        // The log holds exactly the heard drops, while the echo holds every drop read, heard or
        // not.
        EXPECT_EQ(r.log.Events().size(), static_cast<std::size_t>(std::count(heard.begin(), heard.end(), true)));
        EXPECT_EQ(echo.Lines().size(), heard.size());
    }
}
