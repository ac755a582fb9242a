/*
 * Checks how a session is handed to a separate server process: as a fixed-size block of bytes,
 * passed through named shared memory. The first tests pin the byte layout and the address limit,
 * which writer and reader each enforce. The later ones cover launches that must be refused and the
 * life of a shared block, from sized but unfilled, through readable, to removed.
 */
#include "net/server_handoff.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "net/connection_kind_id.h"
#include "net/net_session.h"
#include "platform/child_process.h"

TEST(ServerHandoff, BlockRoundTripsAtItsOffsets)
{
    ServerHandoffBlock block;
    block.address = MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:47624");
    block.slots.gameName = "Cave rights";
    block.slots.scenario = "mplay4abcd";
    block.slots.slots[1].playerId = 0x100;
    block.statusWindow = true;
    // Four different bytes make the order visible: the low byte 0xD4 has to come first.
    block.mapCode = 0xA1B2C3D4;
    const std::vector<uint8_t> bytes = block.Write();
    ASSERT_EQ(bytes.size(), kServerHandoffSize);
    const size_t n = block.address.size();
    EXPECT_EQ(bytes[0], n);
    // The flag and map code come after the address, so their offsets move with its length n, while
    // the block's total size stays the same.
    EXPECT_EQ(bytes[4 + kSlotTableSize + n], 1);
    EXPECT_EQ(bytes[4 + kSlotTableSize + n + 1], 0xD4);

    ServerHandoffBlock read;
    ASSERT_TRUE(read.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(read.address, block.address);
    EXPECT_EQ(read.slots, block.slots);
    EXPECT_TRUE(read.statusWindow);
    EXPECT_EQ(read.mapCode, block.mapCode);
}

TEST(ServerHandoff, AddressLengthIsCheckedOnBothSides)
{
    ServerHandoffBlock block;
    block.address.assign(kServerHandoffMaxAddress, 7);
    std::vector<uint8_t> bytes = block.Write();
    ASSERT_EQ(bytes.size(), kServerHandoffSize);  // 783 bytes still fit
    ServerHandoffBlock read;
    EXPECT_TRUE(read.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(read.address.size(), kServerHandoffMaxAddress);

    // At 784 bytes the address is one over the limit, and Write reports that by returning an empty
    // vector.
    block.address.push_back(7);
    EXPECT_TRUE(block.Write().empty());

    // Forges the length in an otherwise valid block: 784 is 0x310, stored low byte first as 0x10,
    // 0x03.
    bytes[0] = uint8_t(kServerHandoffMaxAddress + 1), bytes[1] = uint8_t((kServerHandoffMaxAddress + 1) >> 8);
    ServerHandoffBlock untouched;
    // A marker value: a refused Read must leave the fields as they were.
    untouched.mapCode = 5;
    EXPECT_FALSE(untouched.Read(bytes.data(), bytes.size()));
    EXPECT_EQ(untouched.mapCode, 5u);
    // Clears the forged length, so that it can't be what causes the refusal of a block one byte
    // short.
    bytes[0] = 0, bytes[1] = 0;
    EXPECT_FALSE(untouched.Read(bytes.data(), bytes.size() - 1));
}

TEST(ServerHandoff, LaunchRefusesKindsAndAddressesThatCannotBeHandedOver)
{
    NetSession session;
    EXPECT_FALSE(session.LaunchServerProcess(5));
    EXPECT_FALSE(session.LaunchServerProcess(-1));
    session.SetConnectionAddress(IdIndex(ConnectionKindId::Lan), std::vector<uint8_t>(kServerHandoffMaxAddress + 1, 1));
    EXPECT_FALSE(session.LaunchServerProcess(IdIndex(ConnectionKindId::Lan)));
    EXPECT_EQ(session.serverProcess(), -1);
}

TEST(ServerHandoff, SharedBlockIsReadUntilRemoved)
{
    const std::string name = NetSession::ServerHandoffName(2, platform::CurrentProcessId()) + ".test";
    ASSERT_TRUE(platform::WriteSharedBlock(name, std::vector<uint8_t>(64, 9)));
    std::vector<uint8_t> out;
    EXPECT_FALSE(platform::ReadSharedBlock(name, 65, out));  // shorter than asked
    ASSERT_TRUE(platform::ReadSharedBlock(name, 64, out));
    EXPECT_EQ(out, std::vector<uint8_t>(64, 9));
    platform::RemoveSharedBlock(name);
    EXPECT_FALSE(platform::SharedBlockExists(name));
    EXPECT_FALSE(platform::ReadSharedBlock(name, 64, out));
}

// The server process's answer is read by another process that may open the
// block after it was created and sized but before the data was copied in: it
// must find nothing yet (and try again) instead of reading zeros.
TEST(ServerHandoff, SharedBlockStillBeingWrittenReadsAsAbsent)
{
    const std::string name = NetSession::ServerHandoffName(1, platform::CurrentProcessId()) + ".partial";
    const int fd = shm_open(("/" + name).c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    // ftruncate fills the new space with zeros, so a reader that trusted the size alone would take
    // 64 zeros for data.
    ASSERT_EQ(ftruncate(fd, 65), 0);  // sized for 64 bytes, nothing copied yet
    close(fd);
    std::vector<uint8_t> out;
    EXPECT_TRUE(platform::SharedBlockExists(name));
    EXPECT_FALSE(platform::ReadSharedBlock(name, 64, out));
    ASSERT_TRUE(platform::WriteSharedBlock(name, std::vector<uint8_t>(64, 7)));  // the writer finishes
    ASSERT_TRUE(platform::ReadSharedBlock(name, 64, out));
    EXPECT_EQ(out, std::vector<uint8_t>(64, 7));
    // The size must match exactly: 63 is refused although 64 bytes are there.
    EXPECT_FALSE(platform::ReadSharedBlock(name, 63, out));  // another size
    platform::RemoveSharedBlock(name);
}
