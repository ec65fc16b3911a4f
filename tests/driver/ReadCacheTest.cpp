// The read cache and the write queue on the static core, against the simulated bus: the
// merging of requests into blocks, the cached reads, the block reads in turn and their
// failure counts, the queued writes, the exports' checks, and the worker's pass, which the
// tests run themselves (no worker thread runs here).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "BusFrames.h"
#include "DriverObjectsTest.h"
#include "PortObjects.h"
#include "ReadCache.h"
#include "RegulatorAccess.h"
#include "SeccionCritica.h"
#include "SimulatedBus.h"
#include "Timing.h"
#include "WorkerSteps.h"
#include "baslink.h"

namespace {

using namespace baslink;
using sim::Bytes;
using sim::FrameKind;
using sim::LoggedFrame;
using std::chrono::milliseconds;
using baslink::testing::Eventually;
using baslink::testing::TimeOf;

constexpr uint8_t kDirect = 1;
constexpr uint8_t kBoard = 0;

// One request or block as the tests compare it: node, block number, base offset and size in bytes;
// the defaulted equality lets EXPECT_EQ compare whole vectors of them, and the stream operator
// below prints each one in a failure message.
struct Range {
    uint16_t node;
    uint8_t block;
    uint16_t base;
    uint16_t size;
    bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& range) {
    return out << "(" << range.node << ", " << int{range.block} << ", " << range.base << ", "
               << range.size << ")";
}

// Turns the rows that CopyRequests hands back into Ranges, keeping their order, so that a test can
// compare them with a literal vector.
std::vector<Range> RangesOf(const std::vector<AccessRow>& rows) {
    std::vector<Range> ranges;
    for (const AccessRow& row : rows) {
        ranges.push_back({row.node, row.block, row.base, row.size});
    }
    return ranges;
}

// NewAccess hands back an owning pointer; release() passes the bare pointer to Add, so the list is
// left holding the request.
void AddRequest(TOrderedList& requests, const Range& range) {
    requests.Add(NewAccess(1, range.node, range.block, range.base, range.size).release());
}

// Walks the list from First while Next succeeds; an empty list makes First fail, so the result is
// then an empty vector. Each entry must be a TAccesoRegulador, which CheckedCast requires.
std::vector<Range> RangesIn(TOrderedList& list) {
    std::vector<Range> ranges;
    if (list.First()) {
        do {
            const auto& access = CheckedCast<TAccesoRegulador>(list.GetCurrent());
            ranges.push_back({access.NumVlx, access.Bloque, access.Base, access.Tamanio});
        } while (list.Next());
    }
    return ranges;
}

// ReconstruirLecturas builds the blocks from the ordered requests. Two ranges share a block only
// when they are on the same node and block, touch or overlap, and the joined span stays within 24
// bytes. For example, {0,20} and {16,8} span 0 to 24, which is 24 bytes and merges, while {16,9}
// would reach 25 and stays apart. A base of 65530 with size 6 ends at 65536 without wrapping, so
// the request at 65535 lies inside it.
TEST(RegulatorAccess, RequestsMergeIntoBlocksOfAtMost24Bytes) {
    struct Row {
        const char* name;
        std::vector<Range> requests;
        std::vector<Range> blocks;
    };
    // The expected blocks come out in key order of node, then block, then base, whatever order the
    // requests were added in: in the fifth-from-last row, node 6 ends up last.
    const std::vector<Row> rows{
        {"ranges that touch", {{5, 0, 0, 10}, {5, 0, 10, 10}}, {{5, 0, 0, 20}}},
        {"a gap of one byte", {{5, 0, 0, 10}, {5, 0, 11, 4}}, {{5, 0, 0, 10}, {5, 0, 11, 4}}},
        {"24 bytes in all", {{5, 0, 0, 20}, {5, 0, 16, 8}}, {{5, 0, 0, 24}}},
        {"25 bytes would overlap", {{5, 0, 0, 20}, {5, 0, 16, 9}}, {{5, 0, 0, 20}, {5, 0, 16, 9}}},
        {"inside the block", {{5, 0, 2, 4}, {5, 0, 0, 10}}, {{5, 0, 0, 10}}},
        {"the same range twice", {{5, 0, 4, 2}, {5, 0, 4, 2}}, {{5, 0, 4, 2}}},
        {"other nodes and blocks never share",
         {{6, 0, 4, 4}, {5, 1, 4, 4}, {5, 0, 0, 4}, {5, 0, 4, 4}},
         {{5, 0, 0, 8}, {5, 1, 4, 4}, {6, 0, 4, 4}}},
        {"the next node right after", {{5, 0, 0, 4}, {6, 0, 4, 4}}, {{5, 0, 0, 4}, {6, 0, 4, 4}}},
        {"an end past 65535 does not wrap",
         {{5, 0, 65530, 6}, {5, 0, 65535, 1}},
         {{5, 0, 65530, 6}}},
        {"empty requests", {{5, 0, 8, 0}, {5, 0, 8, 0}}, {{5, 0, 8, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TOrderedList requests(TAccesoRegulador::StaticClass(), CompararAccesos);
        TUnorderedList blocks(TAccesoRegulador::StaticClass());
        for (const Range& range : row.requests) {
            AddRequest(requests, range);
        }
        ReconstruirLecturas(requests, blocks);
        EXPECT_EQ(RangesIn(blocks), row.blocks);
        // Building the blocks leaves every request in its own list; duplicates and empty requests
        // are still counted there.
        EXPECT_EQ(requests.Count(), static_cast<int32_t>(row.requests.size()));
    }
}

// The list orders by node, block and base only, and the size plays no part. Among the three
// requests at {5,0,4}, the one added last ({5,0,4,3}) comes first and the one added first
// ({5,0,4,2}) comes last.
TEST(RegulatorAccess, RequestsStandInKeyOrderWithTheNewestFirstAmongEqualKeys) {
    TOrderedList requests(TAccesoRegulador::StaticClass(), CompararAccesos);
    for (const Range& range : std::vector<Range>{
             {5, 0, 4, 2}, {5, 0, 4, 6}, {4, 9, 9, 1}, {5, 0, 2, 1}, {5, 1, 0, 1}, {5, 0, 4, 3}}) {
        AddRequest(requests, range);
    }
    EXPECT_EQ(
        RangesIn(requests),
        (std::vector<Range>{
            {4, 9, 9, 1}, {5, 0, 2, 1}, {5, 0, 4, 3}, {5, 0, 4, 6}, {5, 0, 4, 2}, {5, 1, 0, 1}}));
}

// Each test gets recorded messages and a simulated bus on com1; ports 2 and 3 have no device
// unless a test makes one.
class ReadCache : public DriverObjectsTest {
protected:
    ReadCache() { RecordMessages(); }

    // The offsets of the direct reads or writes the bus received, in order.
    std::vector<uint16_t> DirectOffsets(FrameKind kind) const {
        std::vector<uint16_t> offsets;
        for (const LoggedFrame& frame : FramesOf(bus, kind)) {
            offsets.push_back(DirectOffsetOf(frame));
        }
        return offsets;
    }

    // Reads the Fallos count of the entry at position 1 of the port's Lecturas list while holding
    // SeccionCritica, since that list belongs to the library's port objects.
    static int32_t FailuresOfFirstBlock(uint8_t port) {
        std::lock_guard lock(SeccionCritica);
        return CheckedCast<TAccesoRegulador>(Puertos().Find(port)->Lecturas.GoTo(1)).Fallos;
    }

    sim::SimulatedBus bus{"com1"};
};

// The bytes are little-endian, so the Integer at 0x10 is 0x1234 and the Byte at 0x11 is 0x12. The
// Long at 0x10 is 0x00001234, and the Single at 0x14 (00 00 80 3F) is 1.0f. Requests at 0x10+8 and
// 0x20 do not touch, so they make two blocks, and a single ReadNextBlock reads only the first.
TEST_F(ReadCache, ReadsAnswerZerosUntilTheBlockIsReadThenItsBytesInHostOrder) {
    bus.addRegulator(5).setMemory(0, 0x10, {0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F});
    AnadirLecturaVLX2(1, 0, 5, 0, 0x10, 8, kDirect, "uno");
    AnadirLecturaVLX2(1, 0, 5, 0, 0x20, 2, kDirect, "dos");
    // Before any block read the cache answers zero, yet the node's status is already 1.
    EXPECT_EQ(LeerVLX2_Long(1, 0, 5, 0, 0x10), 0);
    EXPECT_EQ(CogerEstadoVLX2(1, 5), 1);

    ReadNextBlock(1);
    EXPECT_EQ(LeerVLX2_Integer(1, 0, 5, 0, 0x10), 0x1234);
    EXPECT_EQ(LeerVLX2_Byte(1, 0, 5, 0, 0x11), 0x12);
    EXPECT_EQ(LeerVLX2_Long(1, 0, 5, 0, 0x10), 0x1234);
    EXPECT_EQ(LeerVLX2_Single(1, 0, 5, 0, 0x14), 1.0f);

    uint8_t untouched[4] = {9, 9, 9, 9};
    // 0x16 plus 4 runs to 0x19, past the first block's end at 0x17, into bytes not yet read; such
    // reads leave the destination as it was.
    LeerMemoriaVLX2(1, 0, 5, 0, 0x16, 4, untouched);    // needs both blocks
    LeerMemoriaVLX2(1, 0, 5, 256, 0x10, 2, untouched);  // block 256 is no block 0
    LeerMemoriaVLX2(1, 0, 6, 0, 0x10, 2, untouched);
    EXPECT_EQ(Bytes(untouched, untouched + 4), (Bytes{9, 9, 9, 9}));
    EXPECT_EQ(LeerVLX2_Integer(1, 0, 5, 0, 0x30), 0);
    EXPECT_EQ(messages, std::vector<std::string>{});
}

// Three requests two bytes long that do not touch make three blocks, read in key order 0x10, 0x20,
// 0x30; a fourth read wraps back to 0x10.
TEST_F(ReadCache, BlocksAreReadInTurnAndANewRequestStartsAgainAtTheFirst) {
    bus.addRegulator(5);
    for (const uint16_t offset : {0x30, 0x10, 0x20}) {
        AnadirLecturaVLX2(1, 0, 5, 0, offset, 2, kDirect, nullptr);
    }
    for (int read = 0; read < 4; ++read) {
        ReadNextBlock(1);
    }
    EXPECT_EQ(DirectOffsets(FrameKind::DirectRead),
              (std::vector<uint16_t>{0x10, 0x20, 0x30, 0x10}));
    bus.clearFrames();
    // A new request rebuilds the blocks and the turn starts again at the first block, not at 0x40.
    AnadirLecturaVLX2(1, 0, 5, 0, 0x40, 2, kDirect, nullptr);
    ReadNextBlock(1);
    EXPECT_EQ(DirectOffsets(FrameKind::DirectRead), (std::vector<uint16_t>{0x10}));
    // After QuitarVlx2(1, 0, 0) the port has no requests left, so the next step sends no frame and
    // the count of received frames stays at 1.
    QuitarVlx2(1, 0, 0);
    ReadNextBlock(1);  // no block: nothing read
    EXPECT_EQ(bus.receivedCount(), 1u);
    EXPECT_EQ(CopyRequests(1).size(), 0u);
}

TEST_F(ReadCache, StatusOfANodeFollowsItsFirstBlock) {
    bus.addRegulator(44);
    bus.addRegulator(300);
    // 300 minus 256 is 44, yet node 300's request does not set node 44's status: the status goes
    // by the full node number.
    AnadirLecturaVLX2(1, 0, 300, 0, 0, 2, kBoard, nullptr);  // 300 is 44 in its low byte
    EXPECT_EQ(CogerEstadoVLX2(1, 44), 0);
    AnadirLecturaVLX2(1, 0, 44, 0, 0, 2, kBoard, nullptr);
    AnadirLecturaVLX2(1, 0, 44, 3, 0, 2, kBoard, nullptr);  // a second block of node 44
    EXPECT_EQ(CogerEstadoVLX2(1, 44), 1);

    // Blocks 1 and 2 are node 44's; block 3 is node 300's. Only the first block counts.
    bus.injectFault({sim::FaultAction::NoAnswer, {.node = 44, .block = 0}, sim::kEveryFrame});
    // Each outer round reads all three blocks once, so node 44's first block fails once per round.
    // Its status reads 1 after one and two failures and 0 from the third on, while the count stays
    // at 3 after a fourth.
    const uint8_t expected[] = {1, 1, 0, 0};
    for (const uint8_t state : expected) {
        for (int block = 0; block < 3; ++block) {
            ReadNextBlock(1);
        }
        EXPECT_EQ(CogerEstadoVLX2(1, 44), state);
    }
    EXPECT_EQ(FailuresOfFirstBlock(1), 3);  // four failed reads count 3
    bus.clearFaults();
    // One good read of the first block brings the status back to 1; ports 0 and 21 answer 0 for
    // the same node.
    ReadNextBlock(1);
    EXPECT_EQ(CogerEstadoVLX2(1, 44), 1);
    EXPECT_EQ(CogerEstadoVLX2(0, 44), 0);
    EXPECT_EQ(CogerEstadoVLX2(21, 44), 0);
}

// Port 3 has no device: adding the request already tries to open it and says so once. The status
// starts at 1, then three quick failed turns bring the count to 3 and the status to 0.
TEST_F(ReadCache, BlocksOfAPortThatCannotOpenFailAtOnceAtEachTurn) {
    AnadirLecturaVLX2(3, 0, 5, 0, 0, 2, kDirect, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{"DLL AbrirPuerto: Imposible Abrir Puerto com3"});
    EXPECT_EQ(CogerEstadoVLX2(3, 5), 1);
    const auto turns = TimeOf([] {
        for (int read = 0; read < 3; ++read) {
            ReadNextBlock(3);
        }
    });
    EXPECT_EQ(FailuresOfFirstBlock(3), 3);
    EXPECT_EQ(CogerEstadoVLX2(3, 5), 0);
    EXPECT_LT(turns, milliseconds(400));  // no opening pause, no reply wait
    EXPECT_EQ(messages.size(), 1u);       // said once
}

// Five nodes of one block each, on a device that answered once and then went away.
TEST_F(ReadCache, BlocksOfALostDeviceFailAtEachTurnAndAFilledBlockReadsAsFailed) {
    constexpr uint16_t kFirstNode = 5;
    constexpr int kNodes = 5;
    constexpr int32_t kGood = 0x44332211;
    constexpr int32_t kFill = -1;
    struct Round {
        std::vector<uint8_t> states;  // of the nodes after the round
        std::vector<int32_t> values;
    };
    // Each setting uses its own port, so the second setting's failures do not add to the first's
    // port count.
    struct Setting {
        const char* name;
        uint8_t fill;
        uint8_t port;
        std::vector<Round> rounds;
    };
    // With the fill on, it comes with the tenth failed read on the port: the fifth node's
    // second, before the block's own count says it failed.
    const Setting settings[] = {
        {"fill on", 1, 2,
         {{{1, 1, 1, 1, 1}, {kGood, kGood, kGood, kGood, kGood}},
          {{1, 1, 1, 1, 0}, {kGood, kGood, kGood, kGood, kFill}},
          {{0, 0, 0, 0, 0}, {kFill, kFill, kFill, kFill, kFill}}}},
        {"fill off", 0, 3,
         {{{1, 1, 1, 1, 1}, {kGood, kGood, kGood, kGood, kGood}},
          {{1, 1, 1, 1, 1}, {kGood, kGood, kGood, kGood, kGood}},
          {{0, 0, 0, 0, 0}, {kGood, kGood, kGood, kGood, kGood}}}},
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        const uint8_t port = setting.port;
        // PonerMemoriACeroSifallo sets, for the whole library, whether failed reads overwrite the
        // cached bytes; kFill is the Long that such a block then reads as.
        PonerMemoriACeroSifallo(setting.fill);
        sim::SimulatedBus device("com" + std::to_string(port));
        for (uint16_t node = kFirstNode; node < kFirstNode + kNodes; ++node) {
            device.addRegulator(node).setMemory(0, 0, {0x11, 0x22, 0x33, 0x44});
            AnadirLecturaVLX2(port, 0, node, 0, 0, 4, kDirect, nullptr);
        }
        // Five reads while the device is up fill every node's block with good values before the
        // device stops.
        for (int read = 0; read < kNodes; ++read) {
            ReadNextBlock(port);
        }
        device.stop();
        // Each round is five failed reads, one per node. With the fill on, the tenth failed read
        // on the port is node 9's second, which is why only the last node shows the fill in round
        // 2. From round 3 every node has failed three times and reads as failed.
        for (std::size_t round = 0; round < setting.rounds.size(); ++round) {
            for (int read = 0; read < kNodes; ++read) {
                ReadNextBlock(port);
                // Checked after every single read, not just each round: a node must never show the
                // fill value while its status is still 1.
                for (uint16_t node = kFirstNode; node < kFirstNode + kNodes; ++node) {
                    EXPECT_FALSE(LeerVLX2_Long(port, 0, node, 0, 0) == kFill &&
                                 CogerEstadoVLX2(port, node) == 1)
                        << "node " << node << " shows the fill as a good value";
                }
            }
            for (int node = 0; node < kNodes; ++node) {
                SCOPED_TRACE("round " + std::to_string(round + 1) + ", node " +
                             std::to_string(kFirstNode + node));
                EXPECT_EQ(CogerEstadoVLX2(port, kFirstNode + node),
                          setting.rounds[round].states[node]);
                EXPECT_EQ(LeerVLX2_Long(port, 0, kFirstNode + node, 0, 0),
                          setting.rounds[round].values[node]);
            }
        }
    }
}

// The EEPROM and reset exports go through the board on a port opened for direct reads. Afterwards
// the direct block read must pick up the new bytes 3 and 4 (0x0403), the queued write must land,
// and no failure may be counted.
TEST_F(ReadCache, ABoardExportLeavesADirectPortReadingByItsSum) {
    auto regulator = bus.addRegulator(5);
    regulator.setMemory(0, 0, {1, 2});
    AnadirLecturaVLX2(1, 0, 5, 0, 0, 2, kDirect, nullptr);
    ReadNextBlock(1);
    ASSERT_EQ(LeerVLX2_Integer(1, 0, 5, 0, 0), 0x0201);

    uint8_t eeprom[2] = {};
    ASSERT_EQ(LeerBloqueEpromQDK(1, 8, 2, eeprom), 1);
    ASSERT_EQ(EscribirBloqueEpromQDK(1, 8, 2, eeprom), 1);
    ResetQDK(1);
    regulator.setMemory(0, 0, {3, 4});
    EscribirVLX2_Byte(1, 0, 5, 0, 0x10, 9);
    const auto steps = TimeOf([] {
        SendPendingWrites();
        for (int read = 0; read < 4; ++read) {
            ReadNextBlock(1);
        }
    });
    EXPECT_EQ(LeerVLX2_Integer(1, 0, 5, 0, 0), 0x0403);
    EXPECT_EQ(CogerEstadoVLX2(1, 5), 1);
    EXPECT_EQ(FailuresOfFirstBlock(1), 0);
    EXPECT_EQ(regulator.memory(0, 0x10, 1), Bytes{9});
    // A reply wait that ran out during these steps would push the time past this bound.
    EXPECT_LT(steps, milliseconds(400));  // no reply wait ran out
}

TEST_F(ReadCache, TheBlocksOfADeviceThatComesBackAreReadAgainWithoutACall) {
    bus.addRegulator(5).setMemory(0, 0, {1, 2});
    AnadirLecturaVLX2(1, 0, 5, 0, 0, 2, kBoard, nullptr);
    ReadNextBlock(1);
    bus.stop();
    // Three failed reads bring the status to 0, as in the status test above.
    for (int read = 0; read < 3; ++read) {
        ReadNextBlock(1);
    }
    ASSERT_EQ(CogerEstadoVLX2(1, 5), 0);

    // A new bus under the same name puts a device back on com1; repeated ReadNextBlock calls alone
    // must reopen the port and refresh both the value and the status.
    sim::SimulatedBus back("com1");
    back.addRegulator(5).setMemory(0, 0, {3, 4});
    EXPECT_TRUE(Eventually(
        [] {
            ReadNextBlock(1);  // the worker's step, no call of the host
            return LeerVLX2_Integer(1, 0, 5, 0, 0) == 0x0403 && CogerEstadoVLX2(1, 5) == 1;
        },
        milliseconds(3000)));
}

TEST_F(ReadCache, QueuedWritesGoOutInCallOrderEachOnceWhateverTheOutcome) {
    auto regulator = bus.addRegulator(5);
    AnadirLecturaVLX2(1, 0, 5, 0, 0x40, 4, kDirect, nullptr);  // opens com1 in direct mode
    bus.clearFrames();
    for (uint8_t value = 1; value <= 3; ++value) {
        EscribirVLX2_Byte(1, 0, 5, 0, 0x50, value);
    }
    EscribirVLX2_Integer(1, 0, 5, 0, 0x60, 0x1234);
    EscribirVLX2_Long(2, 0, 5, 0, 0x70, 7);             // com2 was never opened: dropped unsent
    EscribirMemoriaVLX2(1, 0, 6, 0, 0x80, 0, nullptr);  // no regulator 6: not acknowledged
    EscribirVLX2_Single(1, 0, 5, 0, 0x90, 1.0f);
    // All seven calls are queued, including the write for com2 and the write of zero bytes to node
    // 6; the queue is checked only when it is sent.
    EXPECT_EQ(CopyPendingWrites().size(), 7u);

    SendPendingWrites();
    // Six writes reach the bus in call order: com2's write is dropped unsent, and node 6's write
    // goes out even though nothing acknowledges it.
    EXPECT_EQ(DirectOffsets(FrameKind::DirectWrite),
              (std::vector<uint16_t>{0x50, 0x50, 0x50, 0x60, 0x80, 0x90}));
    // The three writes to 0x50 all go out and the last, 3, stays; the Integer lands little-endian
    // as 34 12 and the Single 1.0f as 00 00 80 3F.
    EXPECT_EQ(regulator.memory(0, 0x50, 1), Bytes{3});
    EXPECT_EQ(regulator.memory(0, 0x60, 2), (Bytes{0x34, 0x12}));
    EXPECT_EQ(regulator.memory(0, 0x90, 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(CopyPendingWrites().size(), 0u);
}

// Each row expects exactly one message. A 25-byte request on port 0 reports the size, not the
// port, so the size is checked first. Port 21 is refused, while port 20 passes MostrarInfoVLX2's
// port check and only fails for want of a window.
TEST_F(ReadCache, ArgumentsAreCheckedInOrderAndARefusedCallChangesNothing) {
    const uint8_t data[25] = {};
    uint8_t read[2] = {};
    struct Row {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    const std::vector<Row> rows{
        {"request of 25 bytes, port 0", [] { AnadirLecturaVLX2(0, 0, 5, 0, 0, 25, 0, "x"); },
         "DLL Error AnadirLecturaVLX2: Tamaño máximo de paquete 24"},
        {"request on port 0", [] { AnadirLecturaVLX2(0, 0, 5, 0, 0, 24, 0, "x"); },
         "DLL Error AnadirLecturaVLX2: Puerto ha de ser > 0"},
        {"request on port 21", [] { AnadirLecturaVLX2(21, 0, 5, 0, 0, 2, 0, "x"); },
         "DLL Error AnadirLecturaVLX2: Puerto ha de ser < 20"},
        {"forget port 0", [] { QuitarVlx2(0, 0, 0); }, "DLL QuitarVlx2 Puerto ha de ser > 0"},
        {"forget port 21", [] { QuitarVlx2(21, 0, 0); }, "DLL QuitarVlx2 ha de ser < 20"},
        {"typed read on port 0", [] { LeerVLX2_Byte(0, 0, 5, 0, 0); },
         "DLL LeerMemoriaVLX2 Puerto ha de ser > 0"},
        {"read on port 21", [&] { LeerMemoriaVLX2(21, 0, 5, 0, 0, 2, read); },
         "DLL LeerMemoriaVLX2 Puerto ha de ser < 20"},
        {"write of 25 bytes", [&] { EscribirMemoriaVLX2(1, 0, 5, 0, 0, 25, data); },
         "DLL Error EscribirMemoriaVLX2: Tamaño máximo de paquete 24"},
        {"typed write on port 0", [] { EscribirVLX2_Long(0, 0, 5, 0, 0, 1); },
         "DLL EscribirMemoriaVLX2 Puerto ha de ser > 0"},
        {"write on port 21", [&] { EscribirMemoriaVLX2(21, 0, 5, 0, 0, 2, data); },
         "DLL EscribirMemoriaVLX2 Puerto ha de ser < 20"},
        {"window on port 0", [] { MostrarInfoVLX2(0, 0, 0); },
         "DLL MostrarInfoVLX2 Puerto ha de ser > 0"},
        {"window on port 21", [] { MostrarInfoVLX2(21, 0, 0); },
         "DLL MostrarInfoVLX2 Puerto ha de ser < 20"},
        {"window without an application", [] { MostrarInfoVLX2(20, 0, 0); },
         "DLL MostrarInfoVLX2: este programa no muestra ventanas en este hilo; no se abre la "
         "ventana"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        row.call();
        EXPECT_EQ(messages, std::vector<std::string>{row.message});
    }
    // None of the refused calls queued a write or sent a frame.
    EXPECT_EQ(CopyPendingWrites().size(), 0u);
    EXPECT_EQ(bus.receivedCount(), 0u);
}

TEST_F(ReadCache, AStoppingLibraryLeavesTheCacheAndQueueAlone) {
    bus.addRegulator(5).setMemory(0, 0, {7, 7});
    AnadirLecturaVLX2(1, 0, 5, 0, 0, 2, kDirect, nullptr);
    ReadNextBlock(1);
    // With Parar set, every export below returns without a message, even for bad arguments, and
    // leaves the request list and the write queue as they were.
    Parar = 1;
    AnadirLecturaVLX2(1, 0, 5, 0, 8, 2, kDirect, nullptr);
    AnadirLecturaVLX2(0, 0, 5, 0, 8, 30, kDirect, nullptr);
    EscribirVLX2_Byte(1, 0, 5, 0, 0, 1);
    QuitarVlx2(1, 0, 0);
    MostrarInfoVLX2(1, 0, 0);
    EXPECT_EQ(LeerVLX2_Integer(1, 0, 5, 0, 0), 0);
    EXPECT_EQ(CogerEstadoVLX2(1, 5), 0);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(RangesOf(CopyRequests(1)), (std::vector<Range>{{5, 0, 0, 2}}));
    EXPECT_EQ(CopyPendingWrites().size(), 0u);
}

// Pasada answers false when there is nothing to do and true once there is work.
TEST_F(ReadCache, APassPollsEachActiveModuleAtEveryPortStepAndSendsTheQueueAtTheFirst) {
    auto active = bus.addPointModule(2, {0, 0, 0, 0});
    auto inactive = bus.addPointModule(3, {0, 0, 0, 0});
    auto regulator = bus.addRegulator(5);
    EXPECT_FALSE(Pasada());  // nothing to do

    AnadirZOQ(1, 2, 0, 0, 0, 0);
    AnadirZOQ(1, 3, 0, 0, 0, 0);
    PonerEstadoZoq(1, 3, 2, 0, 0);
    AnadirLecturaVLX2(1, 0, 5, 0, 0, 2, kBoard, nullptr);  // opens com1
    EscribirVLX2_Byte(1, 0, 5, 0, 0x10, 1);
    EscribirVLX2_Byte(1, 0, 5, 0, 0x10, 2);
    bus.clearFrames();
    EXPECT_TRUE(Pasada());
    // Module 2 answers 20 polls in one pass, one per port step, while module 3, after
    // PonerEstadoZoq(1, 3, 2, 0, 0), is not polled. The later write of 2 to 0x10 is the one left
    // in memory.
    EXPECT_EQ(active.state().answered, 20u);
    EXPECT_EQ(inactive.state().answered, 0u);
    EXPECT_EQ(regulator.memory(0, 0x10, 1), Bytes{2});

    // Each exchange through the board is a send and a fetch; a send's payload command is
    // its byte 7: 3 for a poll, 1 for a memory command.
    std::string commands;
    const auto frames = bus.receivedFrames();
    // Frames come in send and fetch pairs, so only the even-indexed frames are sends whose command
    // byte is read.
    for (std::size_t frame = 0; frame < frames.size(); frame += 2) {
        commands += std::to_string(frames[frame].bytes[7]);
    }
    // Port 1's step: a poll, the two writes, its block read; then port 2's poll.
    EXPECT_EQ(commands.substr(0, 5), "31113");
    // Port 1's step adds the two queued writes and one block read to its poll, and ports 2 to 20
    // add one poll each: 1 + 2 + 1 + 19 = 23.
    EXPECT_EQ(commands.size(), 20u + 2u + 1u);
}

}  // namespace
