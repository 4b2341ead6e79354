// Command files sent to a simulated TNC: one command frame a line, long lines in pieces of
// 80, the closing empty command, translation, and the messages for a file that is not there.
#include "host/files/command_files.h"

#include <gtest/gtest.h>

#include "platform/input/keys.h"
#include "tests/host/core/host_rig.h"

namespace vh::test {
namespace {

std::vector<std::string> Send(HostRig& rig, const std::string& contents) {
  rig.dir.Write("HOSTBEG.TXT", contents);
  SendCommandFileByName(rig.host(), "hostbeg.txt");
  rig.station.Run(36);
  return rig.Commands();
}

TEST(CommandFile, EveryLineIsACommandAndAnEmptyOneEndsTheFile) {
  struct Case {
    std::string contents;
    std::vector<std::string> commands;
  };
  const std::string hundred(100, 'M');
  const std::vector<Case> cases = {
      {"MONITOR ON\r\nRING OFF\r\n", {"MONITOR ON", "RING OFF", ""}},
      {"MONITOR ON\r\n\r\nRING OFF", {"MONITOR ON", "", "RING OFF", ""}},
      {hundred + "\r\n", {hundred.substr(0, 80), hundred.substr(80), ""}},
      {"MYCALL N0CALL\r\n\x1A", {"MYCALL N0CALL", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    HostRig rig;
    rig.OpenAndLayOut();
    EXPECT_EQ(Send(rig, c.contents), c.commands);
  }
}

TEST(CommandFile, StopsAfterTheFilesFirstMebibyteWithOneNotice) {
  HostRig rig;
  rig.OpenAndLayOut();
  // 1.1 MB in one line: sent in pieces of 80 until the limit, the rest is not read.
  const std::vector<std::string> commands = Send(rig, std::string(1100000, 'M') + "\r\nLAST\r\n");
  ASSERT_FALSE(commands.empty());
  EXPECT_NE(commands.back(), "LAST");
  // 13,750 pieces in the whole line; 13,107 would be all of the first 1 MiB.
  EXPECT_GT(commands.size(), 12000u);
  EXPECT_LE(commands.size(), 13107u);
  EXPECT_EQ(rig.Shown("Only the first 1 MiB of HOSTBEG.TXT was read"), 1);
}

TEST(CommandFile, CommandsAreTranslatedWhenCommandsAreTranslated) {
  HostRig rig;
  rig.OpenAndLayOut();
  rig.host().config.CmdsTranslate = 1;
  rig.host().translation.transmit['O'] = '0';
  EXPECT_EQ(Send(rig, "MONITOR ON\r\n"), (std::vector<std::string>{"M0NIT0R 0N", ""}));
}

TEST(CommandFile, MissingOrEmptyFileIsReportedAndNothingIsSent) {
  for (bool exists : {false, true}) {
    SCOPED_TRACE(exists);
    HostRig rig;
    rig.OpenAndLayOut();
    if (exists) rig.dir.Write("HOSTEND.TXT", "");
    rig.keys().Key(kKeyEnter);
    SendCommandFileByName(rig.host(), "HOSTEND.TXT");
    rig.station.Run(18);
    EXPECT_GT(rig.Shown("Invalid name or file doesn't exist"), 0);
    EXPECT_TRUE(rig.Commands().empty());
  }
}

}  // namespace
}  // namespace vh::test
