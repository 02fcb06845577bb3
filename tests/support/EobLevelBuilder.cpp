#include "support/EobLevelBuilder.h"

namespace vtest {

namespace {

void PutBig(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>* out, const std::string& text) { out->insert(out->end(), text.begin(), text.end()); }

}  // namespace

MazeBuilder::MazeBuilder(uint16_t width, uint16_t height, uint16_t faces, uint8_t fill)
    : width_(width), height_(height), faces_(faces), layout_(static_cast<size_t>(width) * height * faces, fill) {}

MazeBuilder& MazeBuilder::Faces(int x, int y, uint8_t f0, uint8_t f1, uint8_t f2, uint8_t f3) {
  const size_t at = static_cast<size_t>(y * width_ + x) * faces_;
  const uint8_t f[4] = {f0, f1, f2, f3};
  for (size_t i = 0; i < 4 && i < faces_ && at + i < layout_.size(); ++i) layout_[at + i] = f[i];
  return *this;
}

MazeBuilder::Bytes MazeBuilder::Build() const {
  Bytes out = {static_cast<uint8_t>(width_),  static_cast<uint8_t>(width_ >> 8), static_cast<uint8_t>(height_),
               static_cast<uint8_t>(height_ >> 8), static_cast<uint8_t>(faces_), static_cast<uint8_t>(faces_ >> 8)};
  out.insert(out.end(), layout_.begin(), layout_.end());
  return out;
}

LoreLevelBuilder& LoreLevelBuilder::Strings(const std::vector<std::string>& strings) {
  strings_ = strings;
  return *this;
}

LoreLevelBuilder& LoreLevelBuilder::BlockSize(uint32_t size) {
  fixedSize_ = true;
  blockSize_ = size;
  return *this;
}

LoreLevelBuilder::Bytes LoreLevelBuilder::Build() const {
  // The block: the offset words of strings 1 to n - 1, then the strings.
  std::vector<uint32_t> offsets;
  uint32_t at = static_cast<uint32_t>(2 * (strings_.empty() ? 0 : strings_.size() - 1));
  for (const std::string& s : strings_) {
    offsets.push_back(at);
    at += static_cast<uint32_t>(s.size() + 1);
  }
  const uint32_t size = fixedSize_ ? blockSize_ : at;
  Bytes out;
  PutText(&out, "FORM");
  PutBig(&out, 0, 4);
  PutText(&out, "LEVLTYPE");
  for (int v = 1; v <= 4; ++v) PutBig(&out, static_cast<uint32_t>(v), 2);
  PutText(&out, "INFO");
  PutBig(&out, size, 4);
  // One word for each string after the first: the reader counts the words
  // below the block size and then the word where the strings begin (text,
  // which reads as a word above any small block size).
  for (size_t i = 1; i < offsets.size(); ++i) PutBig(&out, offsets[i] < size ? offsets[i] : size, 2);
  for (const std::string& s : strings_) {
    PutText(&out, s);
    out.push_back(0);
  }
  const uint32_t length = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(length >> (8 * (3 - i)));
  return out;
}

}  // namespace vtest
