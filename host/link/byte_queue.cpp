#include "host/link/byte_queue.h"

#include <algorithm>

namespace vh {

void ByteQueue::Reset(std::size_t capacity) {
  Clear();
  capacity_ = capacity;
  data_.reserve(capacity);
}

char* ByteQueue::Extend(std::size_t n) {
  const std::size_t old = data_.size();
  data_.resize(old + n);
  return data_.data() + old;
}

void ByteQueue::Commit(std::size_t extended, std::size_t used) {
  data_.resize(data_.size() - (extended - used));
}

void ByteQueue::Drop(std::size_t n) {
  head_ += std::min(n, Size());
  if (head_ == data_.size()) {
    Clear();
  } else if (head_ > data_.size() / 2) {
    data_.erase(0, head_);
    head_ = 0;
  }
}

std::string ByteQueue::Take(std::size_t n) {
  std::string out(Front().substr(0, n));
  Drop(out.size());
  return out;
}

void ByteQueue::Clear() {
  data_.clear();
  head_ = 0;
}

}  // namespace vh
