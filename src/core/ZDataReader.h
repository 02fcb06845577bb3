#ifndef VORNAK_CORE_ZDATAREADER_H
#define VORNAK_CORE_ZDATAREADER_H

#include <cstdint>
#include <cstring>

// Reverses the byte order of a 16-bit or 32-bit value in place and returns the
// new value.
uint16_t SWAPWORD(uint16_t* value);
uint32_t SWAPDWORD(uint32_t* value);

// Walks a byte buffer that stays its caller's (never copied, never freed) and
// hands out bytes, 4-bit nibbles and 16/32-bit values. Past the end every byte
// reads as 255 and the position stays put; such a read also raises the overrun
// flag, so that a decoder can tell a truncated buffer from real 0xFF bytes.
// The buffer is checked once, when it is attached (ZMem::IsValid): a pointer
// that fails the check reads like no buffer. Byte reads are inline, one bounds
// test each.
class ZDataReader {
 public:
  // Byte orders of GetUint16/GetUint32; any other value yields 0 (the bytes are
  // consumed all the same).
  static constexpr int kBigEndian = 0;
  static constexpr int kLittleEndian = 1;
  // What a byte read past the end (or without a buffer) gives.
  static constexpr int kPastEnd = 255;

  ZDataReader() = default;
  virtual ~ZDataReader() = default;

  // Attaches the caller's buffer; the position is kept. Clears the overrun
  // flag.
  bool Set(uint8_t* buffer, uint32_t size);
  bool Set(const uint8_t* buffer, uint32_t size);
  // Position, nibble phase and bit state to 0; clears the overrun flag.
  bool Rewind();
  // Position = min(position, size); clears the overrun flag. True while the
  // position is below the size.
  bool JumpAt(uint32_t position);
  bool Forward(uint32_t n);
  // Moving back further than the start leaves the reader past its end.
  bool Back(uint32_t n);

  uint32_t GetPosition() const { return position_; }
  uint32_t HowManyRemaining() const { return position_ < size_ ? size_ - position_ : 0; }
  bool IsAtEnd() const { return position_ >= size_; }
  // True once a read ran past the end (or had no buffer) since the last Set,
  // Rewind or JumpAt.
  bool HasOverrun() const { return overrun_; }

  int GetByte() {
    if (position_ < readable_) return data_[position_++];
    overrun_ = true;
    return kPastEnd;
  }
  int GetUint8() { return GetByte(); }
  int GetNibble() {
    if (position_ >= readable_) {
      overrun_ = true;
      return kPastEnd;
    }
    const int byte = data_[position_];
    if (nibblePhase_ == 0) {
      nibblePhase_ = 1;
      return byte >> 4;
    }
    nibblePhase_ = 0;
    position_++;
    return byte & 0x0F;
  }
  // n nibbles into the destination, each as GetNibble would give it (255
  // past the end), whole bytes at a time.
  void GetNibbles(uint8_t* destination, uint32_t n) {
    uint32_t i = 0;
    if (nibblePhase_ == 1 && i < n && position_ < readable_) {
      destination[i++] = data_[position_++] & 0x0F;
      nibblePhase_ = 0;
    }
    for (; n - i >= 2 && position_ < readable_; i += 2) {
      const uint8_t byte = data_[position_++];
      destination[i] = byte >> 4;
      destination[i + 1] = byte & 0x0F;
    }
    if (i < n && position_ < readable_) {
      destination[i++] = data_[position_] >> 4;
      nibblePhase_ = 1;
    }
    if (i < n) {
      overrun_ = true;
      std::memset(destination + i, kPastEnd, n - i);
    }
  }
  int GetBit() { return 0; }
  int GetUint16(int order) {
    const int b0 = GetByte();
    const int b1 = GetByte();
    if (order == kBigEndian) return b0 * 256 + b1;
    if (order == kLittleEndian) return b0 + b1 * 256;
    return 0;
  }
  uint32_t GetUint32(int order);
  // n bytes into the destination, 255 for each byte past the end; false when
  // the buffer ran short.
  bool GetSized(uint8_t* destination, uint32_t n) {
    if (position_ <= readable_ && n <= readable_ - position_) {
      if (n > 0) std::memcpy(destination, data_ + position_, n);
      position_ += n;
      return true;
    }
    return GetSizedPastEnd(destination, n);
  }
  bool GetSized(char* destination, uint32_t n) { return GetSized(reinterpret_cast<uint8_t*>(destination), n); }

 private:
  // GetSized of a run that the buffer does not hold whole.
  bool GetSizedPastEnd(uint8_t* destination, uint32_t n);

  uint32_t position_ = 0;
  uint32_t nibblePhase_ = 0;  // 0: high half of the byte at the position next; 1: low half
  uint32_t bitState_ = 0;
  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  // size_ for a buffer that passed the check, else 0: reads stop here.
  uint32_t readable_ = 0;
  bool overrun_ = false;
};

#endif
