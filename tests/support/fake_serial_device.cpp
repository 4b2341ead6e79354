#include "tests/support/fake_serial_device.h"

#include <algorithm>

namespace vh::test {

std::size_t FakeSerialDevice::PeerSend(std::string_view bytes) {
  const std::size_t room = input.size() >= inputCapacity ? 0 : inputCapacity - input.size();
  const std::size_t n = std::min(room, bytes.size());
  input.append(bytes.substr(0, n));
  return n;
}

std::string FakeSerialDevice::PeerTake() {
  if (line.ctsHandshake && !cts) return {};
  std::string out;
  out.swap(output);
  return out;
}

void FakeSerialDevice::Vanish(std::string cause) {
  gone_ = std::move(cause);
}

bool FakeSerialDevice::Open(int port, std::string& error) {
  if (!failOpen.empty()) {
    error = failOpen;
    return false;
  }
  // A device that went away and is opened again is a new one that works.
  gone_.clear();
  openedPort = port;
  ++opens;
  line = SerialLine{};
  rts = dtr = true;
  return true;
}

bool FakeSerialDevice::SetLine(const SerialLine& l) {
  line = l;
  return true;
}

long FakeSerialDevice::Read(char* buffer, std::size_t n) {
  if (openedPort == 0) return -1;
  const std::size_t k = std::min(n, input.size());
  if (k == 0) return gone_.empty() ? 0 : -1;
  std::copy_n(input.data(), k, buffer);
  input.erase(0, k);
  return static_cast<long>(k);
}

long FakeSerialDevice::Write(const char* data, std::size_t n) {
  if (openedPort == 0 || !gone_.empty()) return -1;
  const std::size_t room = output.size() >= outputCapacity ? 0 : outputCapacity - output.size();
  const std::size_t k = std::min(room, n);
  output.append(data, k);
  return static_cast<long>(k);
}

void FakeSerialDevice::SetBreak(bool on) {
  if (on) ++breaks;
}

void FakeSerialDevice::FlushInput() {
  input.clear();
  ++inputFlushes;
}

}  // namespace vh::test
