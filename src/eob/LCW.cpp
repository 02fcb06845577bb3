#include "eob/LCW.h"

#include <cstring>

#include "core/ZBytes.h"

namespace {

// Copies n bytes between spans that do not overlap, writing exactly n bytes.
// Short copies use fixed-size moves that the compiler turns into single
// loads and stores; the last chunk ends exactly at n (it may rewrite bytes of
// the chunk before it with the same values).
inline void CopyDisjoint(uint8_t* dst, const uint8_t* src, size_t n) {
  if (n >= 16) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) std::memcpy(dst + i, src + i, 16);
    if (i < n) std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
  } else {
    for (size_t i = 0; i < n; i++) dst[i] = src[i];
  }
}

// Copies n bytes forward from src to dst (src below dst) with the result of a
// byte-by-byte copy: where the spans overlap, the source pattern repeats.
inline void CopyForward(uint8_t* dst, const uint8_t* src, size_t n) {
  size_t gap = static_cast<size_t>(dst - src);
  if (gap >= n) {
    CopyDisjoint(dst, src, n);
    return;
  }
  if (gap == 1) {
    std::memset(dst, *src, n);
    return;
  }
  // The bytes from src to dst form a pattern of period gap; copying from src
  // in chunks that double keeps each chunk a whole number of periods.
  while (n > 0) {
    size_t chunk = gap < n ? gap : n;
    CopyDisjoint(dst, src, chunk);
    dst += chunk;
    n -= chunk;
    gap += chunk;
  }
}

// Copies n bytes in 16-byte chunks; the last chunk may run up to 15 bytes
// past n. Each chunk is loaded before it is stored, so a source below dst by
// at least n gives the right first n bytes even when the chunks overlap.
inline void CopyWide(uint8_t* dst, const uint8_t* src, size_t n) {
  for (size_t i = 0; i < n; i += 16) {
    uint8_t chunk[16];
    std::memcpy(chunk, src + i, 16);
    std::memcpy(dst + i, chunk, 16);
  }
}

inline size_t RoundUp16(size_t n) { return (n + 15) & ~static_cast<size_t>(15); }

// kWide lets copies write up to 15 bytes past their end while at least that
// much room is left. Those bytes lie past the output position and are written
// again by the codes that follow; whatever of them remains when the decoding
// ends is set back to zero, so the block must come in zero-filled.
template <bool kBare, bool kWide>
LCW::tResult UnpackStream(const uint8_t* in, size_t inSize, uint8_t* out, size_t outMax) {
  const uint8_t* ip = in;
  const uint8_t* const iend = in + inSize;
  size_t pos = 0;

  // An operand byte past the end of the stream marks the stream as cut (and
  // reads as 0xFF without advancing).
  bool cut = false;
  auto operand = [&]() -> size_t {
    if (ip < iend) return *ip++;
    cut = true;
    return 0xFFu;
  };
  auto operand16 = [&]() -> size_t {
    if (iend - ip >= 2) {
      size_t v = ip[0] | (static_cast<size_t>(ip[1]) << 8);
      ip += 2;
      return v;
    }
    size_t lo = operand();
    return lo | (operand() << 8);
  };
  auto finish = [&](LCW::eStatus status) {
    if (kWide) {
      size_t tail = outMax - pos < 16 ? outMax - pos : 16;
      std::memset(out + pos, 0, tail);
    }
    return LCW::tResult{status, pos, static_cast<size_t>(ip - in)};
  };
  // A copy from out + from of count bytes (from below pos), clipped at outMax.
  auto copyOut = [&](size_t from, size_t count) -> bool {
    const size_t room = outMax - pos;
    const size_t gap = pos - from;
    if (kWide && gap >= count && RoundUp16(count) <= room) {
      CopyWide(out + pos, out + from, count);
      pos += count;
      return true;
    }
    const size_t n = count < room ? count : room;
    CopyForward(out + pos, out + from, n);
    pos += n;
    return n == count;
  };

  while (ip < iend) {
    if (kBare && pos >= outMax) break;
    const unsigned code = *ip++;

    if ((code & 0x80) == 0) {
      // 0cccpppp b: relative copy.
      const size_t count = ((code >> 4) & 7) + 3;
      const size_t distance = (static_cast<size_t>(code & 0x0F) << 8) | operand();
      if (cut) return finish(LCW::kCutStream);
      if (distance == 0 || distance > pos) return finish(LCW::kBadReference);
      if (!copyOut(pos - distance, count)) return finish(LCW::kClipped);
      continue;
    }

    if ((code & 0x40) == 0) {
      // 10nnnnnn: literal run.
      const size_t count = code & 0x3F;
      const size_t room = outMax - pos;
      const size_t avail = static_cast<size_t>(iend - ip);
      if (kWide && RoundUp16(count) <= room && RoundUp16(count) <= avail) {
        CopyWide(out + pos, ip, count);
        ip += count;
        pos += count;
        continue;
      }
      const size_t n = count < room ? count : room;
      const size_t fromStream = n < avail ? n : avail;
      CopyDisjoint(out + pos, ip, fromStream);
      ip += count < avail ? count : avail;
      pos += fromStream;
      if (fromStream < n) return finish(LCW::kCutStream);
      if (n < count) return finish(LCW::kClipped);
      continue;
    }

    if (code == 0xFE) {
      // FE c16 v: fill.
      const size_t count = operand16();
      const uint8_t value = static_cast<uint8_t>(operand());
      if (cut) return finish(LCW::kCutStream);
      // In a packed file a fill never writes the output's last byte.
      size_t limit = outMax;
      if (!kBare) limit = outMax > 0 ? outMax - 1 : 0;
      const size_t room = limit > pos ? limit - pos : 0;
      const size_t n = count < room ? count : room;
      std::memset(out + pos, value, n);
      pos += n;
      if (n < count) return finish(LCW::kClipped);
      continue;
    }

    // 11nnnnnn o16 (0xC0-0xFD) or FF c16 o16: copy from an output offset.
    size_t count;
    if (code == 0xFF) {
      count = operand16();
    } else {
      count = (code & 0x3F) + 3;
    }
    const size_t offset = operand16();
    if (cut) return finish(LCW::kCutStream);
    if (offset >= pos) return finish(LCW::kBadReference);
    if (!copyOut(offset, count)) return finish(LCW::kClipped);
  }
  return finish(LCW::kDone);
}

}  // namespace

LCW::tResult LCW::Unpack(const uint8_t* in, size_t inSize, uint8_t* out, size_t outMax, eFlavour flavour) {
  // Empty spans still get a real address, so no copy ever sees a null pointer.
  static uint8_t empty[1];
  if (in == nullptr || inSize == 0) {
    in = empty;
    inSize = 0;
  }
  if (out == nullptr || outMax == 0) {
    out = empty;
    outMax = 0;
  }
  if (flavour == kFlavourBare) return UnpackStream<true, false>(in, inSize, out, outMax);
  return UnpackStream<false, true>(in, inSize, out, outMax);
}

uint64_t LCW::PackedSizeBound(uint64_t n) {
  return kHeaderSize + n + (n + kMaxLiteralRun - 1) / kMaxLiteralRun;
}

size_t LCW::PackLiterals(const uint8_t* in, size_t n, uint8_t* out, size_t outCap) {
  if (in == nullptr || out == nullptr || n == 0) return 0;
  const uint64_t total = PackedSizeBound(n);
  // The header's size word holds the total minus 2.
  if (total - 2 > 0xFFFF || total > outCap) return 0;

  size_t w = kHeaderSize;
  size_t done = 0;
  while (done < n) {
    size_t run = n - done < kMaxLiteralRun ? n - done : kMaxLiteralRun;
    out[w++] = static_cast<uint8_t>(0x80 + run);
    std::memcpy(out + w, in + done, run);
    w += run;
    done += run;
  }
  ZBytes::PutLE16(out + 0, static_cast<unsigned>(w - 2));
  ZBytes::PutLE16(out + 2, kPackCompression);
  ZBytes::PutLE16(out + 4, static_cast<unsigned>(n & 0xFFFF));
  ZBytes::PutLE16(out + 6, static_cast<unsigned>((static_cast<uint64_t>(n) >> 16) & 0xFFFF));
  ZBytes::PutLE16(out + 8, 0);  // no palette
  return w;
}
