// The serial link question: where the speed list starts, the very-high-speed warning and its
// RE-SELECT, the port table with its PS/2 variant, the address window with its refusals, and
// the box that names the Linux device of the chosen port.
#include "rigprep/comm_params.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/serial/serial_ports.h"
#include "tests/rigprep/setup_rig.h"

namespace vh {
namespace {

using test::SetupRig;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

Config Record(std::int16_t speed, std::int16_t port) {
  Config cfg;
  SetConfigDefaults(cfg);
  cfg.CommSpeed = speed;
  cfg.CommPort = port;
  return cfg;
}

TEST(CommParams, SpeedListStartsOnTheStoredSpeed) {
  const struct {
    std::int16_t stored;
    int item;
    const char* marked;
  } cases[] = {
      {19200, 1, "(\x04) 19200"},   {300, 6, "(\x04) 300"},        {-384, 7, "(\x04) 38400  *"},
      {-576, 8, "(\x04) 57600  *"}, {-1152, 9, "(\x04) 115200 *"}, {0, 1, "(\x04) 19200"},
      {4801, 1, "(\x04) 19200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(SpeedItemFor(c.stored), c.item);
    SetupRig rig;
    const std::size_t list = rig.Mark();
    rig.Key(kKeyEscape);  // the list cannot be left with Escape
    rig.Enter();
    if (c.item >= 7) rig.Enter();  // the warning
    rig.Enter(2);                  // port 1 and its device box
    Config cfg = Record(c.stored, 1);
    AskCommParams(rig.platform, cfg);
    EXPECT_TRUE(rig.AllKeysRead());
    EXPECT_NE(rig.Shown(list).find(c.marked), std::string::npos) << rig.Shown(list);
    EXPECT_NE(rig.Shown(list).find("Comm Params"), std::string::npos);
    // Enter takes the marked item, which for a value not in the list is 19200.
    EXPECT_EQ(int{cfg.CommSpeed}, c.item == 1 ? 19200 : c.stored);
  }
}

TEST(CommParams, VeryHighSpeedCanBeChosenAgain) {
  SetupRig rig;
  rig.Key(kKeyUp, 3);  // from 4800 up past 19200 to 115200
  rig.Enter();
  const std::size_t warning = rig.Mark();
  rig.Second();  // RE-SELECT
  const std::size_t again = rig.Mark();
  rig.Enter();          // 115200 once more
  rig.Key(kKeyEscape);  // Escape keeps it
  rig.Enter(2);
  Config cfg = Record(4800, 1);
  AskCommParams(rig.platform, cfg);
  EXPECT_TRUE(rig.AllKeysRead());
  EXPECT_NE(rig.Shown(warning).find("* You have selected a VERY HIGH data rate"), std::string::npos)
      << rig.Shown(warning);
  EXPECT_NE(rig.Shown(warning).find("< RE-SELECT >"), std::string::npos);
  EXPECT_NE(rig.Shown(again).find("(\x04) 115200 *"), std::string::npos) << rig.Shown(again);
  EXPECT_EQ(int{cfg.CommSpeed}, -1152);
}

TEST(CommParams, PortTableAndThePs2Variant) {
  const struct {
    int port;
    bool ps2;
    int address, irq;
    const char* defaults;  // the Defaults box's address line, "" when there is none
  } cases[] = {
      {1, false, 1016, 4, ""},
      {2, false, 760, 3, ""},
      {3, false, 1000, 4, "Port Addr: 3E8     IRQ: 4"},
      {3, true, 0x3220, 3, "Port Addr: 3220     IRQ: 3"},
      {4, false, 744, 3, "Port Addr: 2E8     IRQ: 3"},
      {4, true, 0x3228, 3, "Port Addr: 3228     IRQ: 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.port) + (c.ps2 ? " PS/2" : ""));
    SetupRig rig;
    rig.Enter();  // speed
    rig.Key(kKeyDown, c.port - 1);
    rig.Enter();
    rig.Enter();  // device box
    std::size_t defaults = 0;
    if (c.port >= 3) {
      if (c.ps2) {
        rig.Second();
      } else {
        rig.Enter();
      }
      defaults = rig.Mark();
      rig.Enter();
    }
    Config cfg = Record(4800, 1);
    AskCommParams(rig.platform, cfg);
    EXPECT_TRUE(rig.AllKeysRead());
    EXPECT_EQ(int{cfg.CommPort}, c.port);
    EXPECT_EQ(int{cfg.PortAddress}, c.address);
    EXPECT_EQ(int{cfg.PortIrq}, c.irq);
    if (*c.defaults != '\0') {
      EXPECT_NE(rig.Shown(defaults).find("Defaults for this configuration:"), std::string::npos);
      EXPECT_NE(rig.Shown(defaults).find(c.defaults), std::string::npos) << rig.Shown(defaults);
    }
  }
}

TEST(CommParams, EscapeInTheBoxesTakesTheHarmlessAnswer) {
  SetupRig rig;
  rig.Enter();
  rig.Key(kKeyDown, 3);  // port 4
  rig.Enter();
  rig.Key(kKeyEscape);  // device box
  rig.Key(kKeyEscape);  // PS/2: No
  rig.Key(kKeyEscape);  // Defaults: OK
  Config cfg = Record(4800, 1);
  AskCommParams(rig.platform, cfg);
  EXPECT_TRUE(rig.AllKeysRead());
  EXPECT_EQ(int{cfg.PortAddress}, 744);
  EXPECT_EQ(int{cfg.PortIrq}, 3);
}

TEST(CommParams, AddressWindowStoresWhatIsTyped) {
  const struct {
    const char* name;
    const char* keys;  // typed into the window, fields ended with Enter
    int address, irq;
  } cases[] = {
      {"lower-case hex", "2e8\r3\rY", 744, 3},
      {"upper case and a lower-case y", "3F8\r4\ry", 1016, 4},
      {"a letter for the interrupt counts as 0", "2F8\rx\rY", 760, 0},
      {"more than four digits asked again", "12345\r03f8\r5\rY", 1016, 5},
      {"other characters asked again", "3G8\r0x3f8\r2e8\r7\rY", 744, 7},
      {"above 7FFF asked again", "8000\r7fff\r3\rY", 0x7FFF, 3},
      {"an empty address asked again", "\r3e8\r4\rY", 1000, 4},
      {"N types both again, other keys wait", "2e8\r3\rqN3e8\r4\rY", 1000, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupRig rig;
    rig.Enter();
    rig.Key(kKeyDown, 3);  // port 4
    rig.Enter(3);          // port, device box, PS/2 No
    rig.Second();          // Edit
    const std::size_t window = rig.Mark();
    rig.Type(c.keys);
    Config cfg = Record(4800, 1);
    AskCommParams(rig.platform, cfg);
    EXPECT_TRUE(rig.AllKeysRead());
    EXPECT_EQ(int{cfg.PortAddress}, c.address);
    EXPECT_EQ(int{cfg.PortIrq}, c.irq);
    const CellGrid& shown = rig.keys.ShownAt(window);
    EXPECT_EQ(RowText(shown, 9, 22, 51), "Enter HEX value for port addr:");
    EXPECT_EQ(RowText(shown, 8, 20, 20), "\xDA");
    EXPECT_EQ(ReadCell(shown, 9, 52).attr, 0x70);
  }
}

TEST(CommParams, AddressWindowAsksForTheInterruptAndTheConfirmation) {
  SetupRig rig;
  rig.Enter();
  rig.Key(kKeyDown, 3);
  rig.Enter(3);
  rig.Second();
  rig.Type("2e8\r");
  const std::size_t irq = rig.Mark();
  rig.Type("3\r");
  const std::size_t confirm = rig.Mark();
  rig.Type("Y");
  Config cfg = Record(4800, 1);
  AskCommParams(rig.platform, cfg);
  EXPECT_EQ(RowText(rig.keys.ShownAt(irq), 10, 22, 48), "Enter value for IRQ number:");
  EXPECT_EQ(RowText(rig.keys.ShownAt(irq), 9, 52, 54), "2e8");
  EXPECT_EQ(RowText(rig.keys.ShownAt(confirm), 11, 22, 52), "Are the above correct? (Y or N)");
  // The window is gone afterwards.
  EXPECT_NE(RowText(rig.ui.screen.grid, 9, 22, 51), "Enter HEX value for port addr:");
}

TEST(CommParams, ParsePortAddress) {
  EXPECT_EQ(ParsePortAddress("2e8"), 744);
  EXPECT_EQ(ParsePortAddress("2E8"), 744);
  EXPECT_EQ(ParsePortAddress("7FFF"), 0x7FFF);
  EXPECT_EQ(ParsePortAddress("0"), 0);
  EXPECT_EQ(ParsePortAddress("8000"), std::nullopt);
  EXPECT_EQ(ParsePortAddress("003F8"), std::nullopt);
  EXPECT_EQ(ParsePortAddress("3f 8"), std::nullopt);
  EXPECT_EQ(ParsePortAddress(""), std::nullopt);
  EXPECT_EQ(HexAddress(0x3228), "3228");
  EXPECT_EQ(HexAddress(0), "0");
}

std::string NetNameError(const std::string& name) {
  std::string error;
  EXPECT_FALSE(ParseNetPortName(name, error).has_value());
  EXPECT_FALSE(error.empty());
  return error;
}

TEST(CommParams, DeviceBoxNamesTheDeviceHostOpens) {
  SetupRig rig;
  rig.dir.Write("adapter", "");
  const std::string adapter = rig.dir / "adapter";
  const struct {
    int port;
    const char* value;  // VARNHOLD_COM<port>, null for unset
    std::string device;
    std::string says;
  } cases[] = {
      {2, adapter.c_str(), adapter, adapter + " exists."},
      {3, "/dev/no-such-adapter", "/dev/no-such-adapter", "/dev/no-such-adapter does not exist."},
      {4, nullptr, "/dev/ttyS3", "VARNHOLD_COM4 is not set"},
      {1, "tcp:localhost:4001", "tcp:localhost:4001",
       "tcp:localhost:4001 is a serial line over the network; it is not tried here."},
      // A malformed network name: the box passes on what is wrong with it.
      {1, "tcp:localhost", "tcp:localhost", NetNameError("tcp:localhost") + "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    const std::string var = "VARNHOLD_COM" + std::to_string(c.port);
    ScopedEnv env(var.c_str(), c.value);
    const std::string text = PortDeviceText(c.port);
    const std::string opens = c.device.starts_with("tcp:") ? " as " : " as the device ";
    EXPECT_NE(text.find("host opens port " + std::to_string(c.port) + opens + c.device),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find(var + "=/dev/serial/by-id/..."), std::string::npos) << text;
    if (c.value) {
      EXPECT_NE(text.find("(named by " + var + ")"), std::string::npos) << text;
    }
  }

  // The box comes right after the port list and shows the whole text.
  ScopedEnv env("VARNHOLD_COM2", adapter.c_str());
  rig.Enter();
  rig.Key(kKeyDown);
  rig.Enter();
  const std::size_t box = rig.Mark();
  rig.Enter();
  Config cfg = Record(4800, 1);
  AskCommParams(rig.platform, cfg);
  EXPECT_TRUE(rig.AllKeysRead());
  const std::string shown = rig.Shown(box);
  EXPECT_NE(shown.find(adapter), std::string::npos) << shown;
  EXPECT_NE(shown.find("(ls /dev/serial/by-id/ lists the adapters plugged in)."), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("< OK >"), std::string::npos) << shown;
}

}  // namespace
}  // namespace vh
