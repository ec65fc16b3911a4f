// The regulator memory and EEPROM exports through libbaslink.so, in both link modes,
// against the simulated regulators and board on a pseudo-terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <latch>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "BusFrames.h"
#include "LibraryOnBusTest.h"
#include "SimulatedBus.h"
#include "Timing.h"
#include "baslink.h"

namespace {

using baslink::sim::Bytes;
using baslink::sim::FaultAction;
using baslink::sim::FrameKind;
using baslink::sim::LoggedFrame;
using baslink::sim::SimulatedBus;
using baslink::testing::TimeOf;
using std::chrono::milliseconds;

// Mode 0 routes a call through the board, so each board call logs two frames on the bus: its send
// and then its fetch. Any other mode value is a direct exchange of one frame.
constexpr uint8_t kBoard = 0;
constexpr uint8_t kDirect = 1;

// Drops the timing from each logged frame and keeps the arrival order, so a call's whole exchange
// can be compared with a list of byte vectors in one EXPECT_EQ.
std::vector<Bytes> ReceivedBytes(const SimulatedBus& bus) {
    std::vector<Bytes> frames;
    for (const LoggedFrame& frame : bus.receivedFrames()) {
        frames.push_back(frame.bytes);
    }
    return frames;
}

// Adds nothing to LibraryOnBusTest. Calls on port 1 reach the fixture's `bus`, and a SimulatedBus
// named "comN" answers port N, as the tests below assume.
class RegulatorMemoryExports : public LibraryOnBusTest {};

// Each row's frames depend on the rows before it. The sequence byte advances per call, and a write
// feeds a later read, so the rows cannot be reordered or run alone.
TEST_F(RegulatorMemoryExports, FramesOnTheLineInBothModes) {
    bus.addRegulator(5);
    bus.addRegulator(341);
    bus.addRegulator(1023);
    // Without a regulator at node 0, the node 1024 row would get no answer.
    bus.addRegulator(0);  // node 1024 has node 0's header
    const uint8_t aabb[] = {0xAA, 0xBB};
    // Shared by every read row. The last row, a direct read of block 3 at 0x0040, leaves in it the
    // two bytes the direct block 3 write stored there.
    uint8_t read[4] = {};
    // `call` returns the export's status. `frames` lists exactly what the bus logs for that call
    // alone: one frame for a direct call, or a send and a fetch for a board call.
    struct Row {
        const char* name;
        std::function<uint8_t()> call;
        std::vector<Bytes> frames;
    };
    // In this order on a fresh port: every call takes the port's next sequence number.
    const Row rows[] = {
        {"direct read, node 5",
         [&] { return LeerBloqueMemoriaRegulador(1, kDirect, 5, 0, 0x0102, 4, read); },
         {{0x15, 0x05, 0x01, 0x04, 0x01, 0x02, 0x22}}},
        {"node 341",
         [&] { return LeerByteRegulador(1, kDirect, 341, 0, 0, read); },
         {{0x55, 0x55, 0x02, 0x01, 0x00, 0x00, 0xAD}}},
        {"node 1023",
         [&] { return LeerByteRegulador(1, kDirect, 1023, 0, 0, read); },
         {{0xD5, 0xFF, 0x03, 0x01, 0x00, 0x00, 0xD8}}},
        {"node 1024",
         [&] { return LeerByteRegulador(1, kDirect, 1024, 0, 0, read); },
         {{0x15, 0x00, 0x04, 0x01, 0x00, 0x00, 0x1A}}},
        {"direct write, block 0",
         [&] { return EscribirWordRegulador(1, kDirect, 5, 0, 0x0020, 0x1234); },
         {{0x15, 0x05, 0x05, 0x82, 0x00, 0x20, 0x34, 0x12, 0x07}}},
        {"direct write, block 3",
         [&] { return EscribirBloqueMemoriaRegulador(1, kDirect, 5, 3, 0x0040, 2, aabb); },
         {{0x15, 0x05, 0x06, 0xE0, 0x02, 0x08, 0x03, 0x00, 0x40, 0xAA, 0xBB, 0xB2}}},
        {"board read, block 0",
         [&] { return LeerBloqueMemoriaRegulador(1, kBoard, 5, 0, 0x0010, 2, read); },
         {{0x01, 0x65, 0x00, 0x00, 0x00, 0x08, 0x08, 0x01, 0x07, 0x15, 0x05, 0x00, 0x00, 0x10, 0x02,
           0xF7, 0x38},
          {0x01, 0x64, 0x00, 0x64, 0x00, 0x05, 0xF1, 0xDE}}},
        {"board read, block 2",
         [&] { return LeerBloqueMemoriaRegulador(1, kBoard, 5, 2, 0x0010, 2, read); },
         {{0x01, 0x65, 0x00, 0x00, 0x00, 0x09, 0x09, 0x04, 0x08, 0x15, 0x05, 0x07, 0x02, 0x00, 0x10,
           0x02, 0x6B, 0x73},
          {0x01, 0x64, 0x00, 0x64, 0x00, 0x05, 0xF1, 0xDE}}},
        {"board write, block 0",
         [&] { return EscribirBloqueMemoriaRegulador(1, kBoard, 5, 0, 0x0010, 2, aabb); },
         {{0x01, 0x65, 0x00, 0x00, 0x00, 0x0A, 0x0A, 0x01, 0x09, 0x15, 0x05, 0x04, 0x00, 0x10, 0x02,
           0xAA, 0xBB, 0xC6, 0xAA},
          {0x01, 0x64, 0x00, 0x64, 0x00, 0x03, 0x71, 0xDC}}},
        {"board write, block 2",
         [&] { return EscribirBloqueMemoriaRegulador(1, kBoard, 5, 2, 0x0010, 2, aabb); },
         {{0x01, 0x65, 0x00, 0x00, 0x00, 0x0B, 0x0B, 0x04, 0x0A, 0x15,
           0x05, 0x08, 0x02, 0x00, 0x10, 0x02, 0xAA, 0xBB, 0xF0, 0x49},
          {0x01, 0x64, 0x00, 0x64, 0x00, 0x03, 0x71, 0xDC}}},
        // Any mode other than 0 is direct.
        {"direct read, block 3",
         [&] { return LeerBloqueMemoriaRegulador(1, 7, 5, 3, 0x0040, 2, read); },
         {{0x15, 0x05, 0x0B, 0xE0, 0x02, 0x07, 0x03, 0x00, 0x40, 0x51}}},
    };
    // Clearing before each call keeps the frames of earlier rows out of the comparison. It does
    // not reset the port's sequence number.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bus.clearFrames();
        // Every export in this file returns 1 on success and 0 on any refusal or failure.
        EXPECT_EQ(row.call(), 1);
        EXPECT_EQ(ReceivedBytes(bus), row.frames);
    }
    // These are the bytes of the final direct block 3 read, which the earlier direct block 3 write
    // had stored.
    EXPECT_EQ(Bytes(read, read + 2), (Bytes{0xAA, 0xBB}));
    // Shows that the board write to block 2 landed at 0x0010 in regulator 5's block 2 memory.
    EXPECT_EQ(bus.regulator(5).memory(2, 0x0010, 2), (Bytes{0xAA, 0xBB}));
}

// Each width is written, then read back. Block 0 holds the long and the word, and block 2 holds
// the float and the byte, so the float at `base` does not overwrite the long.
TEST_F(RegulatorMemoryExports, ValuesTravelLeastSignificantByteFirstAndReadBack) {
    auto regulator = bus.addRegulator(5);
    for (const uint8_t mode : {kDirect, kBoard}) {
        SCOPED_TRACE(mode == kDirect ? "direct" : "board");
        // Each mode gets its own base so that its reads cannot pass on values left by the other
        // mode's pass.
        const uint16_t base = mode == kDirect ? 0x100 : 0x200;
        // A long write on a port never used before opens it like any other.
        ASSERT_EQ(EscribirLongRegulador(1, mode, 5, 0, base, 0x11223344), 1);
        ASSERT_EQ(EscribirWordRegulador(1, mode, 5, 0, base + 4, 0x1234), 1);
        ASSERT_EQ(EscribirFloatRegulador(1, mode, 5, 2, base, 1.5f), 1);
        ASSERT_EQ(EscribirByteRegulador(1, mode, 5, 2, base + 4, 0xA5), 1);
        // 0x11223344 is stored as 44 33 22 11, and the word 0x1234 follows at base+4 as 34 12.
        EXPECT_EQ(regulator.memory(0, base, 6), (Bytes{0x44, 0x33, 0x22, 0x11, 0x34, 0x12}));
        // 1.5f has the IEEE 754 bits 0x3FC00000, stored low byte first as 00 00 C0 3F. The byte
        // 0xA5 follows at base+4.
        EXPECT_EQ(regulator.memory(2, base, 5), (Bytes{0x00, 0x00, 0xC0, 0x3F, 0xA5}));

        int32_t long_value = 0;
        uint16_t word = 0;
        float single = 0;
        uint8_t byte = 0;
        // The reads put the bytes back in order, so each value must match exactly what was
        // written.
        EXPECT_EQ(LeerLongRegulador(1, mode, 5, 0, base, &long_value), 1);
        EXPECT_EQ(LeerWordRegulador(1, mode, 5, 0, base + 4, &word), 1);
        EXPECT_EQ(LeerFloatRegulador(1, mode, 5, 2, base, &single), 1);
        EXPECT_EQ(LeerByteRegulador(1, mode, 5, 2, base + 4, &byte), 1);
        EXPECT_EQ(long_value, 0x11223344);
        EXPECT_EQ(word, 0x1234);
        EXPECT_EQ(single, 1.5f);
        EXPECT_EQ(byte, 0xA5);
    }
}

// For a read, the time from the board send to its fetch must be at least 100 ms. For a write it
// must be under 90 ms, which shows that only reads pause.
TEST_F(RegulatorMemoryExports, BoardReadPausesBeforeItsFetch) {
    bus.addRegulator(5).setMemory(0, 0, {0x42});
    uint8_t byte = 0;
    ASSERT_EQ(LeerByteRegulador(1, kBoard, 5, 0, 0, &byte), 1);
    EXPECT_EQ(byte, 0x42);
    const auto received = bus.receivedFrames();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_GE(Between(received[0], received[1]), milliseconds(100));

    // A write fetches its confirmation at once.
    bus.clearFrames();
    ASSERT_EQ(EscribirByteRegulador(1, kBoard, 5, 0, 0, 1), 1);
    const auto written = bus.receivedFrames();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_LT(Between(written[0], written[1]), milliseconds(90));
}

// Ports 1 to 20 are accepted, and port 20 succeeds at the end of this test. A call that is refused
// writes at most one line to stderr. The block memory read checks the size before the port: port 0
// with 25 bytes reports only the size. The EEPROM read checks the port first: port 0 with 25 bytes
// reports only the port.
TEST_F(RegulatorMemoryExports, RefusedCallsSendNothingReturnAtOnceAndOnlyTheBlockChecksSpeak) {
    SimulatedBus port20("com20");
    port20.addRegulator(5);
    uint8_t buffer[24] = {};
    testing::internal::CaptureStderr();
    // An EEPROM read that went on to its request would pause 500 ms for 25 bytes.
    const milliseconds elapsed = TimeOf([&] {
        EXPECT_EQ(LeerBloqueMemoriaRegulador(0, kDirect, 5, 0, 0, 25, buffer), 0);
        EXPECT_EQ(LeerBloqueMemoriaRegulador(0, kDirect, 5, 0, 0, 24, buffer), 0);
        EXPECT_EQ(EscribirBloqueMemoriaRegulador(21, kDirect, 5, 0, 0, 24, buffer), 0);
        // An EEPROM write of 21 bytes is refused with the size message, while 20 bytes succeed in
        // the EEPROM write test.
        EXPECT_EQ(EscribirBloqueEpromRegulador(1, kDirect, 5, 0, 0, 21, buffer), 0);
        EXPECT_EQ(LeerBloqueEpromRegulador(21, kDirect, 5, 0, 0, 4, buffer), 0);
        EXPECT_EQ(LeerBloqueEpromRegulador(1, kDirect, 5, 0, 0, 25, buffer), 0);
        EXPECT_EQ(LeerBloqueEpromRegulador(0, kDirect, 5, 0, 0, 25, buffer), 0);
    });
    // Staying under 250 ms shows that no refused call reached an open, a send or a wait.
    EXPECT_LT(elapsed, milliseconds(250));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Tamaño máximo de paquete 24\n"
              "Error: Puerto ha de ser > 0\n"
              "Error: Puerto ha de ser < 20\n"
              "Error: Tamaño máximo de paquete 24\n"
              "Error: Puerto ha de ser < 20\n"
              "Error: Tamaño máximo de paquete 24\n"
              "Error: Puerto ha de ser > 0\n");

    // A bad port on the single-value exports, or a null destination or source on any export, is
    // refused without writing to stderr.
    testing::internal::CaptureStderr();
    for (const uint8_t port : {0, 21, 255}) {
        EXPECT_EQ(EscribirByteRegulador(port, kDirect, 5, 0, 0, 1), 0);
        EXPECT_EQ(LeerLongRegulador(port, kDirect, 5, 0, 0, nullptr), 0);
    }
    EXPECT_EQ(LeerWordRegulador(1, kDirect, 5, 0, 0, nullptr), 0);
    EXPECT_EQ(LeerBloqueMemoriaRegulador(1, kDirect, 5, 0, 0, 4, nullptr), 0);
    EXPECT_EQ(EscribirBloqueEpromRegulador(1, kDirect, 5, 0, 0, 4, nullptr), 0);
    EXPECT_EQ(LeerBloqueEpromRegulador(1, kDirect, 5, 0, 0, 4, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // None of the refused calls above put a frame on port 1.
    EXPECT_EQ(bus.receivedCount(), 0u);

    // The limits are inclusive: port 20 with 24 bytes goes through to port20's regulator.
    EXPECT_EQ(LeerBloqueMemoriaRegulador(20, kDirect, 5, 0, 0, 24, buffer), 1);
}

// Failed reads are counted per port. After the ninth consecutive failure the destination is still
// untouched. The tenth writes 0xFF over all of the requested bytes.
TEST_F(RegulatorMemoryExports, TenFailedReadsInARowFillTheDestinationWithOnes) {
    bus.addRegulator(5).setMemory(0, 0, {0x01, 0x02});
    // Node 77 is absent: the board answers its reads with status 0, at once.
    const auto failedRead = [](uint8_t mode, uint8_t* buffer) {
        return LeerBloqueMemoriaRegulador(1, mode, 77, 0, 0, 2, buffer);
    };
    uint8_t buffer[2] = {0x11, 0x22};
    for (int failure = 1; failure <= 9; ++failure) {
        ASSERT_EQ(failedRead(kBoard, buffer), 0);
        ASSERT_EQ(Bytes(buffer, buffer + 2), (Bytes{0x11, 0x22})) << "failure " << failure;
    }
    // Both modes count on the port's one counter; the direct read times out.
    EXPECT_EQ(failedRead(kDirect, buffer), 0);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{0xFF, 0xFF}));

    // A success ends the run of failures and leaves 01 02 in the buffer. The failure that follows
    // is the first of a new run, so the buffer keeps 01 02.
    ASSERT_EQ(LeerBloqueMemoriaRegulador(1, kBoard, 5, 0, 0, 2, buffer), 1);
    EXPECT_EQ(failedRead(kBoard, buffer), 0);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{0x01, 0x02}));

    // Only the value 1 lets the failures fill.
    for (const uint8_t flag : {0, 2}) {
        PonerMemoriACeroSifallo(flag);
        for (int failure = 1; failure <= 10; ++failure) {
            ASSERT_EQ(failedRead(kBoard, buffer), 0);
        }
        EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{0x01, 0x02})) << "flag " << int(flag);
    }
    PonerMemoriACeroSifallo(1);
    EXPECT_EQ(failedRead(kBoard, buffer), 0);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{0xFF, 0xFF}));
}

// A device that cannot be reached counts as one that stays silent: the board link is
// failing from the third read, and the tenth fills.
TEST_F(RegulatorMemoryExports, ReadsOfAMissingDeviceCountAsThoseOfASilentOne) {
    struct Row {
        const char* name;
        uint8_t port;
        uint8_t mode;
        bool opensFirst;  // the device answers once, then goes; else it is never there
    };
    const Row rows[] = {{"board, lost", 2, kBoard, true},
                        {"direct, lost", 3, kDirect, true},
                        {"board, never there", 4, kBoard, false}};
    // Captured only so that whatever these failing opens and reads print stays out of the test
    // log. It is discarded after the loop.
    testing::internal::CaptureStderr();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "com" + std::to_string(row.port);
        uint16_t word = 0x5555;
        // The device lives only in this block. It is gone before the failure loop, after one good
        // read has opened the port.
        if (row.opensFirst) {
            SimulatedBus device(name);
            device.addRegulator(5);
            ASSERT_EQ(LeerWordRegulador(row.port, row.mode, 5, 0, 0, &word), 1);
            // The value is reset so that the loop can tell an untouched destination from a filled
            // one.
            word = 0x5555;
        }
        // From the third failed read, FalloQDK reports 1 for board mode only, and never for
        // direct. The word keeps 0x5555 through read nine. Read ten sets it to 0xFFFF.
        for (int read = 1; read <= 10; ++read) {
            EXPECT_EQ(LeerWordRegulador(row.port, row.mode, 5, 0, 0, &word), 0);
            EXPECT_EQ(FalloQDK(row.port), row.mode == kBoard && read >= 3 ? 1 : 0)
                << "read " << read;
            EXPECT_EQ(word, read >= 10 ? 0xFFFF : 0x5555) << "read " << read;
        }
    }
    testing::internal::GetCapturedStderr();
}

// The first write opens the port, so the injected faults hit only the three writes that follow.
TEST_F(RegulatorMemoryExports, ThreeFailedSendsInARowMakeTheBoardLinkFailing) {
    bus.addRegulator(5);
    ASSERT_EQ(EscribirByteRegulador(1, kBoard, 5, 0, 0, 1), 1);  // opens the port
    // The next three board sends with command 1 get no answer. The flag stays 0 before each of
    // them and turns 1 after the third.
    bus.injectFault({FaultAction::NoAnswer, {.kind = FrameKind::BoardSend, .command = 1}, 3});
    for (int failure = 1; failure <= 3; ++failure) {
        EXPECT_EQ(FalloQDK(1), 0) << "before failure " << failure;
        EXPECT_EQ(EscribirByteRegulador(1, kBoard, 5, 0, 0, 1), 0);
    }
    EXPECT_EQ(FalloQDK(1), 1);
    // The send of this read goes through, so the link is good again, though the read
    // fails on the reply's status.
    bus.injectFault({FaultAction::StatusZero, {.kind = FrameKind::BoardFetch}, 1});
    uint8_t byte = 0;
    EXPECT_EQ(LeerByteRegulador(1, kBoard, 5, 0, 0, &byte), 0);
    EXPECT_EQ(FalloQDK(1), 0);
}

// Opening the port first keeps the open's own pause out of the timings below.
TEST_F(RegulatorMemoryExports, DirectFramesWithoutAGoodAnswerFailOnceTheReplyTimeIsOut) {
    bus.addRegulator(5);
    ASSERT_EQ(EscribirLongRegulador(1, kDirect, 5, 0, 0, 7), 1);  // opens the port

    bus.injectFault({FaultAction::NoAnswer, {.kind = FrameKind::DirectWrite}, 1});
    milliseconds elapsed =
        TimeOf([] { EXPECT_EQ(EscribirLongRegulador(1, kDirect, 5, 0, 0, 8), 0); });
    // A write that gets no answer returns only after the reply wait of about half a second.
    EXPECT_GE(elapsed, milliseconds(490));

    // A reply whose sum is wrong does not end the wait.
    bus.injectFault({FaultAction::BadCheck, {.kind = FrameKind::DirectRead}, 1});
    // The 0xEE bytes must survive: a failed read writes nothing, and this is far from the tenth
    // failure that would fill.
    uint8_t buffer[3] = {0xEE, 0xEE, 0xEE};
    elapsed =
        TimeOf([&] { EXPECT_EQ(LeerBloqueMemoriaRegulador(1, kDirect, 5, 0, 0, 3, buffer), 0); });
    EXPECT_GE(elapsed, milliseconds(490));
    // The upper bound shows that a reply with a bad sum is ignored rather than retried without
    // end.
    EXPECT_LT(elapsed, milliseconds(5000));
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{0xEE, 0xEE, 0xEE}));
}

// Each direct frame carries the port's sequence number at byte 2. Over 258 reads it runs 1 to 255,
// then 0, 1, 2, which is read % 256.
TEST_F(RegulatorMemoryExports, DirectReadsRunTheSequenceBytePastTwoHundred) {
    bus.addRegulator(5);
    uint8_t byte = 0;
    constexpr int kReads = 258;
    for (int read = 1; read <= kReads; ++read) {
        ASSERT_EQ(LeerByteRegulador(1, kDirect, 5, 0, 0, &byte), 1) << "read " << read;
    }
    // The next sequence step of a write starts again at 1.
    ASSERT_EQ(EscribirByteRegulador(1, kDirect, 5, 0, 0, 1), 1);
    ASSERT_EQ(LeerByteRegulador(1, kDirect, 5, 0, 0, &byte), 1);

    const auto received = ReceivedBytes(bus);
    // All calls here are direct, so there is one frame per call: 258 reads, one write and one
    // final read.
    ASSERT_EQ(received.size(), kReads + 2u);
    for (int read = 1; read <= kReads; ++read) {
        ASSERT_EQ(received[read - 1][2], read % 256) << "read " << read;
    }
    // The write after the 258 reads carries 1 at byte 2, and the read after it carries 2.
    EXPECT_EQ(received[kReads][2], 1);
    EXPECT_EQ(received[kReads + 1][2], 2);
}

// The data are 0x40 to 0x53. They go out in a single direct frame after the 13-byte head, followed
// by one final byte, so the frame is 34 bytes long.
TEST_F(RegulatorMemoryExports, EepromWriteGoesToTheMailboxWithItsRequest) {
    auto regulator = bus.addRegulator(5);
    Bytes data(20);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(0x40 + i);
    }
    // The fourth argument stands where the block goes elsewhere, and is not used.
    ASSERT_EQ(EscribirBloqueEpromRegulador(1, kDirect, 5, 99, 0x0123, 20, data.data()), 1);
    const auto received = ReceivedBytes(bus);
    ASSERT_EQ(received.size(), 1u);
    Bytes head{0x15, 0x05, 0x01, 0xE0, 24, 0x08, 0x07, 0x00, 116, 0x02, 0x01, 0x23, 20};
    ASSERT_EQ(received[0].size(), head.size() + data.size() + 1);
    EXPECT_EQ(Bytes(received[0].begin(), received[0].begin() + 13), head);
    EXPECT_EQ(Bytes(received[0].begin() + 13, received[0].end() - 1), data);
    // The regulator's EEPROM at 0x0123 now holds exactly the 20 bytes.
    EXPECT_EQ(regulator.eeprom(0x0123, 20), data);
}

// In board mode an EEPROM read logs four frames: the request's send and fetch, then the read's
// send and fetch. There is at least a 200 ms wait between the request's fetch and the read's send.
TEST_F(RegulatorMemoryExports, EepromReadRequestsWaitsAndReadsIntoTheCallersBufferOnly) {
    auto regulator = bus.addRegulator(5);
    const Bytes stored{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    regulator.setEeprom(0x0200, stored);

    // Exactly as long as the size: nothing beyond it may be written.
    std::vector<uint8_t> ten(10);
    // Any write past ten bytes would land outside the vector's storage.
    ASSERT_EQ(LeerBloqueEpromRegulador(1, kBoard, 5, 0, 0x0200, 10, ten.data()), 1);
    EXPECT_EQ(Bytes(ten.begin(), ten.end()), stored);
    const auto board = bus.receivedFrames();
    ASSERT_EQ(board.size(), 4u);
    // The payloads: the request at 116, then the read of 10 bytes at 120.
    EXPECT_EQ(PayloadOf(board[0]),
              (Bytes{0x04, 0x01, 0x15, 0x05, 0x08, 0x07, 0x00, 116, 4, 0x01, 0x02, 0x00, 10}));
    EXPECT_EQ(PayloadOf(board[2]), (Bytes{0x04, 0x02, 0x15, 0x05, 0x07, 0x07, 0x00, 120, 10}));
    EXPECT_GE(Between(board[1], board[2]), milliseconds(200));

    bus.clearFrames();
    std::vector<uint8_t> three(3);
    // At 0x0203 the stored bytes are 4, 5 and 6, the fourth to sixth of `stored`. In direct mode
    // only the request frame and the read frame go out.
    ASSERT_EQ(LeerBloqueEpromRegulador(1, kDirect, 5, 0, 0x0203, 3, three.data()), 1);
    EXPECT_EQ(Bytes(three.begin(), three.end()), (Bytes{4, 5, 6}));
    EXPECT_EQ(ReceivedBytes(bus),
              (std::vector<Bytes>{{0x15, 0x05, 0x03, 0xE0, 0x04, 0x08, 0x07, 0x00, 116, 0x01, 0x02,
                                   0x03, 0x03, 0x8D},
                                  {0x15, 0x05, 0x04, 0xE0, 0x03, 0x07, 0x07, 0x00, 120, 0x87}}));
}

// The lock is let go between the request and the read, so other exchanges on the port run
// in the regulator's time.
TEST_F(RegulatorMemoryExports, OtherExchangesRunWhileAnEepromReadWaits) {
    bus.addRegulator(5);
    uint8_t byte = 0;
    // Opening the port first keeps the open out of the logged frames and out of the reader's
    // timing.
    ASSERT_EQ(LeerByteRegulador(1, kDirect, 5, 0, 0, &byte), 1);  // opens the port
    bus.clearFrames();
    std::vector<uint8_t> eeprom(24);
    std::thread reader(
        [&] { EXPECT_EQ(LeerBloqueEpromRegulador(1, kDirect, 5, 0, 0, 24, eeprom.data()), 1); });
    // Once the request is on the line, the reader waits 480 ms before its read.
    ASSERT_TRUE(bus.waitForReceived(1, milliseconds(2000)));
    EXPECT_EQ(LeerByteRegulador(1, kDirect, 5, 0, 0, &byte), 1);
    reader.join();
    const auto received = ReceivedBytes(bus);
    ASSERT_EQ(received.size(), 3u);
    // Seven bytes is the size of a direct single-byte read. Its place between the request and the
    // read shows that the port was free during the wait.
    EXPECT_EQ(received[1].size(), 7u);  // the byte read, between request and read
    EXPECT_EQ(received[2][8], 120);     // the EEPROM read, from the mailbox's data
}

// Two threads write their own bytes to one regulator's EEPROM and read them back, while a
// third reads a regulator on another port over and over. The second thread names the
// regulator 1029, which the line carries as 5.
TEST_F(RegulatorMemoryExports, EepromCallsOfOneRegulatorTakeTurnsWhileAnotherPortGoesOn) {
    // Node 1029 maps to the same regulator as node 5. The two callers use addresses 0x300 and
    // 0x340, so their eight-byte blocks never overlap.
    bus.addRegulator(5);
    SimulatedBus otherPort("com2");
    otherPort.addRegulator(9);
    uint8_t byte = 0;
    ASSERT_EQ(LeerByteRegulador(1, kBoard, 5, 0, 0, &byte), 1);  // opens the ports
    ASSERT_EQ(LeerByteRegulador(2, kDirect, 9, 0, 0, &byte), 1);
    bus.clearFrames();
    otherPort.clearFrames();

    std::atomic<bool> eepromDone{false};
    // Reads the regulator on port 2 until both EEPROM callers finish. Its frames are counted
    // within each pause below.
    std::thread otherCalls([&] {
        uint8_t value = 0;
        while (!eepromDone) {
            ASSERT_EQ(LeerByteRegulador(2, kDirect, 9, 0, 0, &value), 1);
        }
    });
    struct Caller {
        uint16_t node;
        uint16_t address;
        uint8_t firstByte;
    };
    constexpr int kRounds = 3;
    constexpr uint16_t kSize = 8;
    // Both callers start together, so that their EEPROM calls contend for regulator 5.
    std::latch start(2);
    std::vector<std::thread> callers;
    // Each thread takes its own copy of the Caller. Node 5 writes 0x10..0x17, 0x18..0x1F and
    // 0x20..0x27 over the rounds; node 1029 starts at 0x80.
    for (const Caller caller : {Caller{5, 0x300, 0x10}, Caller{1029, 0x340, 0x80}}) {
        callers.emplace_back([&start, caller] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                Bytes written(kSize);
                std::iota(written.begin(), written.end(), caller.firstByte + round * kSize);
                Bytes read(kSize);
                EXPECT_EQ(EscribirBloqueEpromRegulador(1, kBoard, caller.node, 0, caller.address,
                                                       kSize, written.data()),
                          1);
                EXPECT_EQ(LeerBloqueEpromRegulador(1, kBoard, caller.node, 0, caller.address, kSize,
                                                   read.data()),
                          1);
                EXPECT_EQ(read, written) << "node " << caller.node << ", round " << round;
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    eepromDone = true;
    otherCalls.join();

    // Each read's pause runs from the send of its request to the send of its read; the
    // other port's exchanges went on in every one.
    std::vector<LoggedFrame> requests;
    std::vector<LoggedFrame> reads;
    for (const LoggedFrame& send : FramesOf(bus, FrameKind::BoardSend)) {
        const Bytes payload = PayloadOf(send);
        // Picks the same positions that hold 0x08 and 1 in the request payload checked in the
        // EEPROM read test. A 0x07 at position 4 marks a read's send.
        if (payload[4] == 0x08 && payload[9] == 1) {  // a write of an EEPROM read's request
            requests.push_back(send);
        } else if (payload[4] == 0x07) {
            reads.push_back(send);
        }
    }
    // Two callers times three rounds gives six requests, each with one read.
    ASSERT_EQ(requests.size(), 2u * kRounds);
    ASSERT_EQ(reads.size(), requests.size());
    const auto otherFrames = otherPort.receivedFrames();
    // Matching the i-th request with the i-th read relies on the turns: each regulator's read goes
    // out before the next request. Each pause lasts at least 200 ms, time enough for ten or more
    // port 2 exchanges.
    for (std::size_t pause = 0; pause < requests.size(); ++pause) {
        const auto during = std::count_if(otherFrames.begin(), otherFrames.end(), [&](auto& frame) {
            return frame.time > requests[pause].time && frame.time < reads[pause].time;
        });
        EXPECT_GE(during, 10) << "pause " << pause;
    }
}

TEST_F(RegulatorMemoryExports, WhileTheLibraryStopsEveryMemoryCallRefusesAtOnce) {
    bus.addRegulator(5);
    // Stops the library. Every call after this is expected to return 0 without opening a port.
    LibExit();
    uint8_t buffer[4] = {};
    int32_t long_value = 0;
    float single = 0;
    uint16_t word = 0;
    // Opening the port would cost its 500 ms pause.
    const milliseconds elapsed = TimeOf([&] {
        EXPECT_EQ(EscribirByteRegulador(1, kDirect, 5, 0, 0, 1), 0);
        EXPECT_EQ(EscribirWordRegulador(1, kDirect, 5, 0, 0, 1), 0);
        EXPECT_EQ(EscribirLongRegulador(1, kBoard, 5, 0, 0, 1), 0);
        EXPECT_EQ(EscribirFloatRegulador(1, kBoard, 5, 0, 0, 1), 0);
        EXPECT_EQ(LeerByteRegulador(1, kDirect, 5, 0, 0, buffer), 0);
        EXPECT_EQ(LeerWordRegulador(1, kDirect, 5, 0, 0, &word), 0);
        EXPECT_EQ(LeerLongRegulador(1, kBoard, 5, 0, 0, &long_value), 0);
        EXPECT_EQ(LeerFloatRegulador(1, kBoard, 5, 0, 0, &single), 0);
        EXPECT_EQ(LeerBloqueMemoriaRegulador(1, kDirect, 5, 0, 0, 4, buffer), 0);
        EXPECT_EQ(EscribirBloqueMemoriaRegulador(1, kDirect, 5, 0, 0, 4, buffer), 0);
        EXPECT_EQ(EscribirBloqueEpromRegulador(1, kDirect, 5, 0, 0, 4, buffer), 0);
        EXPECT_EQ(LeerBloqueEpromRegulador(1, kDirect, 5, 0, 0, 4, buffer), 0);
    });
    // Opening the port would take 500 ms alone, so staying under 400 ms shows that no call tried.
    EXPECT_LT(elapsed, milliseconds(400));
    EXPECT_EQ(bus.receivedCount(), 0u);

    // The stop comes before the argument checks and their messages.
    testing::internal::CaptureStderr();
    // Port 0 with 25 bytes and port 21 with 21 bytes would each print an error if the stop did not
    // come first.
    EXPECT_EQ(LeerBloqueMemoriaRegulador(0, kDirect, 5, 0, 0, 25, buffer), 0);
    EXPECT_EQ(EscribirBloqueEpromRegulador(21, kDirect, 5, 0, 0, 21, buffer), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
