#ifndef VORNAK_TESTS_SUPPORT_EOBINFBUILDER_H
#define VORNAK_TESTS_SUPPORT_EOBINFBUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace vtest {

// Builds an unpacked Eye of the Beholder level script: the 500-byte header
// (names, 30 creature records, decoration count), the decoration records and
// the command bytes. A test sets the fields that matter to it.
class EobInfBuilder {
 public:
  using Bytes = std::vector<uint8_t>;

  EobInfBuilder();

  EobInfBuilder& Maze(const std::string& name);
  EobInfBuilder& Wallset(const std::string& name);
  EobInfBuilder& Palette(const std::string& name);
  EobInfBuilder& Creature1(const std::string& name);
  EobInfBuilder& Creature2(const std::string& name);
  // Creature record i: index, kind, x, y, weapon, possession (bytes 4-9 stay 0).
  EobInfBuilder& Creature(int i, uint8_t index, uint8_t kind, int x, int y, uint16_t weapon, uint16_t possession);
  // A decoration record as it stands in the file (command byte and operands).
  EobInfBuilder& Decoration(const Bytes& record);
  EobInfBuilder& Commands(const Bytes& bytes);

  Bytes Build() const;

  static constexpr uint32_t kEventStart = 500;  // with no decorations

 private:
  void PutName(size_t offset, size_t width, const std::string& name);

  Bytes header_;
  std::vector<Bytes> decorations_;
  Bytes commands_;
};

}  // namespace vtest

#endif
