// Large blocks where a stop cannot tell: whatever way a text file takes its
// blocks to the disk, a stop leaves exactly the whole 128-byte blocks written
// so far, and no reserved space is left past the file's end at a stop, at
// close, or when the file is dropped.
#include "platform/files/block_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/text/cp852.h"
#include "support/console_fixture.h"
#include "support/space_past_end.h"

namespace {

class BlockWriterTest : public ConsoleTest {};

void ExpectNoReservedSpace(const std::string& name, const std::string& what) {
  EXPECT_EQ(SpacePastEnd(name), 0) << what;
}

// Line i: lengths from 0 to 96 bytes, an accented letter and a "▒" now and
// then, so that the UTF-8 blocks differ in length from the code page 852 ones.
std::string LineText(int i) {
  std::string line = "Sor " + std::to_string(i) + " " + std::string(i % 89, 'x');
  if (i % 3 == 0) line += Cp852("á");
  if (i % 7 == 0) line += "\xB1";
  return line;
}

std::string OnDisk(const std::string& cp852, TFileEncoding encoding) {
  return encoding == TFileEncoding::Utf8 ? Cp852ToUtf8(cp852) : cp852;
}

TEST_F(BlockWriterTest, AStopLeavesTheWholeBlocksWrittenSoFar) {
  // About 400 KB: many large blocks and reservations, stops at every 997th
  // line, at places all over the blocks; the run goes on after each (a
  // test's liberty: a real stop ends it).
  for (TWriteBlocks blocks : {TWriteBlocks::LargeReserved, TWriteBlocks::Large}) {
    for (TFileEncoding encoding : {TFileEncoding::Cp852, TFileEncoding::Utf8}) {
      std::string what = std::string(blocks == TWriteBlocks::Large ? "large" : "reserved") +
                         (encoding == TFileEncoding::Utf8 ? ", UTF-8" : ", code page 852");
      TTextFile f;
      f.WriteBlocks = blocks;
      f.Encoding = encoding;
      Assign(f, "stops.dat");
      CreateNew(f);
      std::string cp852;
      bool heldSome = false;  // a stop found blocks not yet on the disk
      for (int i = 0; i < 8000; ++i) {
        WriteLine(f, LineText(i));
        cp852 += LineText(i) + "\r\n";
        if (i % 997 != 996) continue;
        std::string whole = OnDisk(cp852.substr(0, cp852.size() / 128 * 128), encoding);
        heldSome = heldSome || ReadFile("stops.dat").size() < whole.size();
        WriteOutHeldBlocks(f.Blocks);  // a stop's give-back of the file
        ASSERT_EQ(ReadFile("stops.dat"), whole) << what << ", stop after line " << i;
        ExpectNoReservedSpace("stops.dat", what + ", stop after line " + std::to_string(i));
      }
      Close(f);
      ASSERT_EQ(IOResult(), 0) << what;
      EXPECT_EQ(ReadFile("stops.dat"), OnDisk(cp852, encoding)) << what;
      EXPECT_TRUE(heldSome) << what << ": every block was on the disk at once";
      ExpectNoReservedSpace("stops.dat", what + ", closed");
      unlink("stops.dat");
    }
  }
}

TEST_F(BlockWriterTest, ADroppedOrCrashedFileKeepsNoReservedSpace) {
  // Dropped: the file object goes while open (its held blocks are lost);
  // crashed: only the reserved space is given back, as a fatal signal does.
  for (bool dropped : {true, false}) {
    const std::string name = dropped ? "dropped.dat" : "crashed.dat";
    {
      TTextFile f;
      Assign(f, name);
      CreateNew(f);
      for (int i = 0; i < 3000; ++i) WriteLine(f, LineText(i));
      ASSERT_EQ(IOResult(), 0);
      if (!dropped) {
        GiveBackReservedSpace(f.Blocks);
        ExpectNoReservedSpace(name, "crashed");
      }
    }
    EXPECT_GT(ReadFile(name).size(), 0u) << name;
    ExpectNoReservedSpace(name, name);
  }
}

}  // namespace
