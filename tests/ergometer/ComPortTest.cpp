/*
 * Tests the serial-port code against a simulated ergometer behind COM1 in a temporary program
 * folder. Bytes must pass raw, and input from before the port opens or before a discard must be
 * dropped. The start command is a single carriage return, answered by a start event; XON/XOFF
 * pauses sending, and a read times out after about 200 ms. A port opens for one holder only, names
 * map to terminal devices, and Configure sets the line. A reader thread on the port must stop
 * quickly and must not spin once the port hangs up. The fixture's members are built in declaration
 * order, so the folder exists before the simulator is built from its path.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "ComPortBInterface.h"
#include "ComPortConnection.h"
#include "ComPortNames.h"
#include "ErgometerSimulator.h"
#include "NotificationRecorder.h"
#include "ReaderFixture.h"
#include "TempProgramFolder.h"
#include "WaitFor.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program's port is COM1 (the default of the settings); the simulator
// sits behind it.
class ComPortTest : public ::testing::Test {
protected:
    // Stops at the first empty read, so a lost byte shows up as a short result after one time-out
    // instead of a hang.
    std::vector<std::uint8_t> ReadBytes(BikeInterface& bike, std::size_t count)
    {
        std::vector<std::uint8_t> bytes;
        while (bytes.size() < count) {
            const std::optional<std::uint8_t> byte = bike.ReadByte();
            if (!byte)
                break;
            bytes.push_back(*byte);
        }
        return bytes;
    }

    TempProgramFolder folder;
    NotificationRecorder notices;
    ErgometerSimulator ergometer{folder.Path(), 1};
};

// A reader thread on the port of the settings, started.
struct PortReader : ReaderThreadOver<ComPortBInterface> {
    // Starting in the constructor gives each test a running reader. The base destructor stops and
    // joins it.
    PortReader() { active->Start(); }
};

// CPU time used by all threads of the process so far, in seconds. For example, 2 s and 500000000
// ns give 2.5.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

TEST_F(ComPortTest, EveryByteArrivesUnchanged)
{
    ComPortBInterface bike;
    // Carriage return, end-of-text and the rest would be rewritten, swallowed
    // or echoed by a terminal that is not raw.
    const std::vector<std::uint8_t> bytes = {0x80, 0, 0, 0, 0, 0, 0x0D, 0x03,
                                             0xC0, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
                                             0xE0, 0x0A, 0x0D, 0x0C, 0x00, 0x00, 0x00, 0x01,
                                             0x7F, 0x1C, 0x04, 0x15, 0x12, 0x0A, 0xFF, 0x00};
    ASSERT_TRUE(ergometer.Send(bytes));
    EXPECT_EQ(ReadBytes(bike, bytes.size()), bytes);
    EXPECT_TRUE(ergometer.Received().empty()); // nothing echoed back
    EXPECT_TRUE(notices.Texts().empty());
}

TEST_F(ComPortTest, BytesSentBeforeThePortOpensAreDiscarded)
{
    // Ends with a line feed so that the still cooked terminal counts it as input.
    ASSERT_TRUE(ergometer.Send({0x80, 0, 0, 0, 0, 0, 0, 9, 0x0A}));
    // Waits until the bytes sit unread at the program's end of the line. The interface is opened
    // only after that, so it must drop them rather than race them.
    ASSERT_TRUE(WaitFor([&] { return ergometer.PendingInput() > 0; }));

    ComPortBInterface bike;
    ASSERT_TRUE(ergometer.Send({0xE0, 0, 0, 0, 0, 0, 0, 1}));
    // Only the message sent after opening is read; the 0x80 message sent before it is gone.
    EXPECT_EQ(ReadBytes(bike, 8), (std::vector<std::uint8_t>{0xE0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(ComPortTest, StartCommandSendsOneCarriageReturnAndTheBasketDropComesBack)
{
    // The simulator answers a received start command after 20 ms with a start event stamped 4711.
    ergometer.AnswerStartCommand(20ms, 4711);
    PortReader port;
    EXPECT_TRUE(port.bike->SendStartCommand());
    ASSERT_TRUE(WaitFor([&] { return port.log.Size() == 1; }));
    EXPECT_EQ(port.log.Events(), (std::vector<BikeEvent>{{"l", 'S', 4711}}));
    // Exactly one byte, 13, reached the simulator.
    EXPECT_EQ(ergometer.Received(), (std::vector<std::uint8_t>{13}));
}

TEST_F(ComPortTest, AfterXoffTheStartCommandIsNotSentUntilXon)
{
    ComPortBInterface bike;
    ASSERT_TRUE(ergometer.Send({ErgometerSimulator::kXoff}));
    // The flow-control byte belongs to the line, not to the reader.
    EXPECT_EQ(bike.ReadByte(), std::nullopt);
    EXPECT_FALSE(bike.SendStartCommand()); // reported, not claimed as sent
    // Nothing reaches the simulator within 100 ms while XOFF holds.
    EXPECT_FALSE(ergometer.WaitForReceived(1, 100ms));

    ASSERT_TRUE(ergometer.Send({ErgometerSimulator::kXon}));
    // The send is retried until one succeeds after XON. Only one 13 arrives, so the refused
    // attempts sent nothing.
    EXPECT_TRUE(WaitFor([&] { return bike.SendStartCommand(); }));
    EXPECT_TRUE(ergometer.WaitForReceived(1));
    EXPECT_EQ(ergometer.Received(), (std::vector<std::uint8_t>{13}));
}

TEST_F(ComPortTest, AMessageLeavesThePortInOneReadAndADiscardDropsWhatWasTaken)
{
    ComPortConnection connection;
    ASSERT_TRUE(connection.Open("COM1"));
    ASSERT_TRUE(connection.Configure(9600, 8, 1));
    ASSERT_TRUE(ergometer.Send({0x80, 0, 0, 0, 0, 0, 0, 9}));
    // Waits until all 8 bytes are queued, so that a single read can take them together.
    ASSERT_TRUE(WaitFor([&] { return ergometer.PendingInput() == 8; }));
    std::uint8_t byte = 0;
    ASSERT_TRUE(connection.ReadByte(byte));
    EXPECT_EQ(byte, 0x80);
    // One ReadByte emptied the line: the connection took all eight bytes at once and holds the
    // other 7 itself.
    EXPECT_EQ(ergometer.PendingInput(), 0) << "the port was read a byte at a time";
    EXPECT_EQ(connection.BytesWaiting(), 7u);

    // The discard also drops the bytes the connection already took, not only what is left in the
    // line.
    connection.DiscardInput();
    EXPECT_EQ(connection.BytesWaiting(), 0u);
    ASSERT_TRUE(ergometer.Send({0xE0, 0, 0, 0, 0, 0, 0, 1}));
    ASSERT_TRUE(connection.ReadByte(byte));
    EXPECT_EQ(byte, 0xE0) << "a byte of the discarded message came out";
}

TEST_F(ComPortTest, ASilentLineReadsNothingAfterTheTimeOut)
{
    ComPortBInterface bike;
    const auto start = Clock::now();
    EXPECT_EQ(bike.ReadByte(), std::nullopt);
    const auto waited = Clock::now() - start;
    // The wait lies between 190 ms and 2 s, around the 200 ms time-out with room for timer slack.
    EXPECT_GE(waited, 190ms);
    EXPECT_LT(waited, 2s);
}

TEST_F(ComPortTest, APortHeldByOneIsRefusedToTheNextWithAMessage)
{
    ComPortBInterface first;
    ComPortBInterface second;
    // Only the second interface fails, and it reports this exactly once through the notification
    // recorder.
    EXPECT_EQ(notices.Texts(), std::vector<std::string>{"Failed to open COM-port"});
    EXPECT_EQ(notices.Notices().at(0).caption, "Korvel QVX");
    EXPECT_TRUE(first.IsConnected());
    EXPECT_FALSE(second.IsConnected());

    // Without a port nothing waits and nothing is sent.
    const auto start = Clock::now();
    // A port that never opened returns at once instead of waiting out the time-out.
    EXPECT_EQ(second.ReadByte(), std::nullopt);
    EXPECT_LT(Clock::now() - start, 50ms);
    EXPECT_FALSE(second.SendStartCommand());
    EXPECT_TRUE(first.SendStartCommand());
    EXPECT_TRUE(ergometer.WaitForReceived(1));
}

TEST_F(ComPortTest, PortsAreFreeAgainWhenClosedOrReopened)
{
    ComPortConnection connection;
    ASSERT_TRUE(connection.Open("COM1"));
    // The lower-case name reaches the same port. Closing its own handle first keeps the connection
    // from blocking itself.
    ASSERT_TRUE(connection.Open("com1")); // closes its own first
    connection.Close();
    EXPECT_FALSE(connection.IsOpen());
    { ComPortBInterface bike; }
    ComPortBInterface again;
    EXPECT_TRUE(again.IsConnected());
    EXPECT_TRUE(notices.Texts().empty());
}

TEST_F(ComPortTest, OnlyTerminalsBehindValidNamesOpen)
{
    // com5 leads to a device that is not a terminal, com6 to a plain file and com7 to a missing
    // target. The other names are malformed or not COM names, and every one must fail and leave
    // nothing open.
    std::filesystem::create_symlink("/dev/null", folder / "dosdevices" / "com5");
    std::ofstream(folder / "dosdevices" / "com6") << "not a device";
    std::filesystem::create_symlink(folder / "gone", folder / "dosdevices" / "com7");
    ComPortConnection connection;
    for (const char* name : {"COM5", "COM6", "COM7", "COM0", "COM", "COMx", "COM1x", "COM-1", "../COM1", "LPT1"}) {
        EXPECT_FALSE(connection.Open(name)) << name;
        EXPECT_FALSE(connection.IsOpen()) << name;
    }
    EXPECT_FALSE(connection.Configure(9600, 8, 1)); // nothing open
}

TEST_F(ComPortTest, ConfigureSetsTheErgometersLine)
{
    ComPortConnection connection;
    ASSERT_TRUE(connection.Open("COM1"));
    // Stop-bit argument paired with the expected two-stop-bit flag: 1 gives one stop bit, while 2,
    // 0 and 3 all give two.
    const std::pair<int, bool> stopBits[] = {{1, false}, {2, true}, {0, true}, {3, true}};
    for (const auto& [bits, twoStopBits] : stopBits) {
        ASSERT_TRUE(connection.Configure(9600, 8, bits));
        const termios line = ergometer.LineSettings();
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, twoStopBits) << bits;
        EXPECT_EQ(cfgetispeed(&line), B9600);
        // 8 data bits, no parity and no hardware handshake.
        EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CRTSCTS), static_cast<tcflag_t>(CS8));
        // XON/XOFF in both directions, no carriage-return or newline translation, and no stripping
        // of the eighth bit.
        EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP),
                  static_cast<tcflag_t>(IXON | IXOFF));
        // A byte with a framing error is dropped, not handed on as data: the
        // driver reports such errors only with INPCK, and drops them with IGNPAR.
        EXPECT_EQ(line.c_iflag & (INPCK | IGNPAR | PARMRK | IGNBRK | BRKINT),
                  static_cast<tcflag_t>(INPCK | IGNPAR | IGNBRK));
        // Raw input, with no line editing, echo, signal characters or extended processing, and no
        // output processing.
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(line.c_oflag & OPOST, 0u);
    }
    // A speed or data size the line does not support is refused.
    EXPECT_FALSE(connection.Configure(9601, 8, 1));
    EXPECT_FALSE(connection.Configure(9600, 9, 1));
}

TEST_F(ComPortTest, AReaderStopsAtOnceWhileTheLineIsSilent)
{
    PortReader port;
    std::this_thread::sleep_for(50ms); // well inside a read's wait
    const auto start = Clock::now();
    port.active->StopAndJoin();
    EXPECT_LT(Clock::now() - start, 100ms); // not the rest of a 200 ms time-out
}

TEST_F(ComPortTest, AVanishedPortNeitherHangsNorSpins)
{
    PortReader port;
    // Hangs up the line under the running reader.
    ergometer.HangUp();
    ASSERT_TRUE(WaitFor([&] { return !port.bike->IsConnected(); }));
    const double cpuBefore = ProcessCpuSeconds();
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.1); // a spinning loop burns all of it
    const auto start = Clock::now();
    port.active->StopAndJoin();
    // Once the port is gone, stopping still returns within 100 ms.
    EXPECT_LT(Clock::now() - start, 100ms);
}

TEST_F(ComPortTest, ARideThroughTheLineArrivesWholeAndInOrder)
{
    // Across the counter's wrap, with two equal stamps and junk between messages.
    std::vector<ErgometerSimulator::Message> ride = ErgometerSimulator::Ride(0x0FFFF000, 300, 100.0);
    // Repeating message 9 right after itself gives two equal stamps in a row; the ride then holds
    // 301 messages.
    ride.insert(ride.begin() + 10, ride[9]);
    PortReader port;
    // The first 150 messages go out back to back, so decoding is tested both with no gaps and at
    // line rate.
    ASSERT_TRUE(ergometer.Play({ride.begin(), ride.begin() + 150}, ErgometerSimulator::Pace::AsFastAsPossible));
    // 0x55 is skipped; 0x80 0x00 starts a message that 0x10 breaks off, so none of these bytes
    // yields an event and the next message decodes from its code byte.
    ASSERT_TRUE(ergometer.Send({0x55, 0x80, 0x00, 0x10})); // junk, then a message with a bad digit
    ASSERT_TRUE(ergometer.Play({ride.begin() + 150, ride.end()}, ErgometerSimulator::Pace::LineRate));
    ASSERT_TRUE(WaitFor([&] { return port.log.Size() == ride.size(); }));

    std::vector<BikeEvent> expected;
    for (const auto& message : ride)
        expected.push_back({"l", 'P', message.value});
    EXPECT_EQ(port.log.Events(), expected);
    EXPECT_LT(ride.back().value, ride.front().value); // the counter did wrap
}

TEST(ComPortNamesTest, PortsCountUsbThenAcmThenBuiltInPortsWithAUart)
{
    TempProgramFolder folder;
    const std::filesystem::path dev = folder / "dev";
    const std::filesystem::path sys = folder / "sys";
    // tty0, a bare ttyUSB and console have no counted prefix-and-number form and must be left out.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS1", "ttyS0", "ttyS2", "tty0", "ttyUSB", "console"}) {
        std::filesystem::create_directories(dev);
        std::ofstream(dev / name);
    }
    // A built-in port counts only when its type file holds something other than 0, so ttyS1 is
    // left out.
    for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS2", "4"}}) {
        std::filesystem::create_directories(sys / name);
        std::ofstream(sys / name / "type") << type << "\n";
    }
    // USB ports sort by number (2 before 10), then come ACM ports, then built-in ports.
    EXPECT_EQ(ComPortNames::PresentDevices(dev, sys),
              (std::vector<std::filesystem::path>{dev / "ttyUSB2", dev / "ttyUSB10", dev / "ttyACM0",
                                                  dev / "ttyS0", dev / "ttyS2"}));

    // A pin wins, even one whose device is gone.
    std::filesystem::create_directories(folder / "dosdevices");
    std::filesystem::create_symlink(folder / "gone", folder / "dosdevices" / "com12");
    // The COM name maps, regardless of case, to the pin in the program folder's dosdevices, even
    // when the pin's target is missing.
    EXPECT_EQ(ComPortNames::DevicePath("COM12"), folder / "dosdevices" / "com12");
    EXPECT_EQ(ComPortNames::DevicePath("Com12"), folder / "dosdevices" / "com12");
    EXPECT_EQ(ComPortNames::DevicePath("COM99999"), std::filesystem::path());
    // A name holding a path separator gives an empty path, as does COM99999.
    EXPECT_EQ(ComPortNames::DevicePath("COM/12"), std::filesystem::path());
}
