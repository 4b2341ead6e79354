// A first-in first-out byte buffer with a fixed capacity: the port layer's receive and
// transmit rings. Bytes are taken from the front by advancing an offset; the storage is
// compacted only when the dead front outgrows the live bytes, so taking is cheap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vh {

class ByteQueue {
 public:
  // Empties the queue and sets how many bytes it may hold.
  void Reset(std::size_t capacity);

  std::size_t Capacity() const { return capacity_; }
  std::size_t Size() const { return data_.size() - head_; }
  bool Empty() const { return Size() == 0; }
  std::size_t Free() const { return Size() >= capacity_ ? 0 : capacity_ - Size(); }
  // The waiting bytes, oldest first; valid until the next change.
  std::string_view Front() const { return std::string_view(data_).substr(head_); }

  // Appends bytes; the caller keeps to the capacity (the transmit side may go over it for a
  // single write bigger than the whole queue, see SerialWrite).
  void Append(std::string_view bytes) { data_.append(bytes); }
  // Room at the end for up to n bytes, to read into directly; Commit says how many arrived.
  char* Extend(std::size_t n);
  void Commit(std::size_t extended, std::size_t used);
  // Removes n bytes from the front.
  void Drop(std::size_t n);
  // Removes and returns up to n bytes from the front.
  std::string Take(std::size_t n);
  void Clear();

 private:
  std::string data_;
  std::size_t head_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace vh
