/*
 * Assembles a console line byte by byte, holding each CR back until the next byte shows whether it
 * belongs to the line end.
 */
#include "mui/ConsoleLine.h"

#include <cstring>

ConsoleLine::ConsoleLine() { std::memset(text_, 0, sizeof(text_)); }

void ConsoleLine::Append(char c) {
  if (length_ < ScriptSource::kConsoleLineLength) text_[length_] = c;
  ++length_;
}

ConsoleLine::tEnd ConsoleLine::Read(int (*next)(void*), void* context, bool (*running)()) {
  std::memset(text_, 0, sizeof(text_));
  length_ = 0;
  escaped_ = false;
  // A CR is part of the line only when no line end follows it.
  bool carriageReturn = false;
  for (;;) {
    const int c = next(context);
    if (c == kWoken) return tEnd::kWoken;
    if (c < 0) return tEnd::kEndOfInput;
    if (c == '\n') return tEnd::kNewline;
    if (c == '\0') return tEnd::kNulByte;
    if (c == kEscape) escaped_ = true;
    // A held CR goes in ahead of the byte that followed it: 'a', CR, CR, newline leaves 'a' and
    // one CR.
    if (carriageReturn) Append('\r');
    carriageReturn = c == '\r';
    if (!carriageReturn) Append(static_cast<char>(c));
    if (!running()) {
      if (carriageReturn) Append('\r');
      return tEnd::kStopped;
    }
  }
}
