/*
 * Assembles a level script in memory. The setters write into the header at fixed offsets or store
 * decoration and command bytes, and return the builder for chaining. Build joins the parts, so the
 * setters may come in any order.
 */
#include "support/EobInfBuilder.h"

namespace vtest {

EobInfBuilder::EobInfBuilder() : header_(500, 0) {}

// Fills the whole width, so a shorter name leaves nothing of an earlier one; a name of width bytes
// or more is cut and gets no zero byte.
void EobInfBuilder::PutName(size_t offset, size_t width, const std::string& name) {
  for (size_t i = 0; i < width; i++) header_[offset + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
}

EobInfBuilder& EobInfBuilder::Maze(const std::string& name) {
  PutName(2, 12, name);
  return *this;
}
EobInfBuilder& EobInfBuilder::Wallset(const std::string& name) {
  PutName(14, 12, name);
  return *this;
}
EobInfBuilder& EobInfBuilder::Palette(const std::string& name) {
  PutName(26, 12, name);
  return *this;
}
EobInfBuilder& EobInfBuilder::Creature1(const std::string& name) {
  PutName(48, 13, name);
  return *this;
}
EobInfBuilder& EobInfBuilder::Creature2(const std::string& name) {
  PutName(61, 13, name);
  return *this;
}

EobInfBuilder& EobInfBuilder::Creature(int i, uint8_t index, uint8_t kind, int x, int y, uint16_t weapon,
                                       uint16_t possession) {
  // i must be 0 to 29: record 29 ends at byte 497, just below the decoration count.
  uint8_t* rec = &header_[78 + 14 * i];
  // Five bits each, y above x: (3, 4) gives 3 | 4 << 5 = 0x83.
  const int w = (x & 0x1F) | ((y & 0x1F) << 5);
  rec[0] = index;
  rec[1] = kind;
  rec[2] = static_cast<uint8_t>(w & 0xFF);
  rec[3] = static_cast<uint8_t>(w >> 8);
  rec[10] = static_cast<uint8_t>(weapon & 0xFF);
  rec[11] = static_cast<uint8_t>(weapon >> 8);
  rec[12] = static_cast<uint8_t>(possession & 0xFF);
  rec[13] = static_cast<uint8_t>(possession >> 8);
  return *this;
}

EobInfBuilder& EobInfBuilder::Decoration(const Bytes& record) {
  decorations_.push_back(record);
  return *this;
}

EobInfBuilder& EobInfBuilder::Commands(const Bytes& bytes) {
  commands_ = bytes;
  return *this;
}

EobInfBuilder::Bytes EobInfBuilder::Build() const {
  // A copy, so the builder can be extended and built again.
  Bytes file = header_;
  file[498] = static_cast<uint8_t>(decorations_.size());
  for (const Bytes& d : decorations_) file.insert(file.end(), d.begin(), d.end());
  file.insert(file.end(), commands_.begin(), commands_.end());
  return file;
}

}  // namespace vtest
